#include "config/ValueReader.h"

struct ValueReader::IntReader : IValueReader<int> {
    int Read(BinaryReader& reader) const override { return reader.ReadInt32(); }
};

struct ValueReader::FloatReader : IValueReader<float> {
    float Read(BinaryReader& reader) const override { return reader.ReadSingle(); }
};

struct ValueReader::StringReader : IValueReader<std::string> {
    std::string Read(BinaryReader& reader) const override { return reader.ReadString(); }
};

// The readers hold no state, so one of each serves the whole program and needs no reset.
const IValueReader<int>* ValueReader::IntInstance() {
    static const IntReader reader;
    return &reader;
}

const IValueReader<float>* ValueReader::FloatInstance() {
    static const FloatReader reader;
    return &reader;
}

const IValueReader<std::string>* ValueReader::StringInstance() {
    static const StringReader reader;
    return &reader;
}
