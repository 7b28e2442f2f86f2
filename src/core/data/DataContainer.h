#pragma once

#include <any>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/data/DataContainerException.h"
#include "core/data/DataEvent.h"
#include "core/data/DataModel.h"

// An observable map of data models. V is a nullable handle to a model (std::shared_ptr<M> or
// M*, M a DataModel); an empty V stands for "none". Changes are reported through the notifier
// as DispatchEvent(DataEvent name, value, none) unless the call passes dispatchEvent = false.
// Entries enumerate in key order.
template <typename K, typename V>
class DataContainer : public DataModel {
public:
    using DataModel::Update;

    void Add(const K& key, V value, bool dispatchEvent = true) {
        const auto [where, inserted] = __container.try_emplace(key, std::move(value));
        if (!inserted) {
            throw DataContainerException("重复添加:" + KeyText(key));
        }
        if (dispatchEvent) {
            DispatchEvent(DataEvent::ADD, std::any(where->second), std::any());
        }
    }

    V Remove(const K& key, bool dispatchEvent = true) {
        const auto found = __container.find(key);
        if (found == __container.end()) {
            throw DataContainerException("找不到要删除的内容" + KeyText(key));
        }
        V removed = std::move(found->second);
        __container.erase(found);
        if (dispatchEvent) {
            DispatchEvent(DataEvent::REMOVE, std::any(removed), std::any());
        }
        return removed;
    }

    // Forwards `value` to the stored model's Update.
    void Update(const K& key, const std::any& value, bool dispatchEvent = true) {
        const auto found = __container.find(key);
        if (found == __container.end()) {
            throw DataContainerException("找不到要更新的内容：" + KeyText(key));
        }
        // Copied: the model's Update may change the container.
        const V model = found->second;
        if (model) {
            model->Update(value);
        }
        if (dispatchEvent) {
            DispatchEvent(DataEvent::UPDATE, std::any(model), std::any());
        }
    }

    bool ContainsKey(const K& key) const { return __container.contains(key); }

    // The value, or an empty V when the key is absent.
    V Get(const K& key) const {
        const auto found = __container.find(key);
        return found == __container.end() ? V{} : found->second;
    }

    // Position of `value` in enumeration order, or -1.
    int indexOf(const V& value) const {
        int index = 0;
        for (const auto& entry : __container) {
            if (entry.second == value) {
                return index;
            }
            ++index;
        }
        return -1;
    }

    const std::map<K, V>& container() const { return __container; }
    std::vector<std::pair<K, V>> list() const { return {__container.begin(), __container.end()}; }
    void Clear() { __container.clear(); }
    int Count() const { return static_cast<int>(__container.size()); }

protected:
    std::map<K, V> __container;

private:
    static std::string KeyText(const K& key) {
        if constexpr (std::is_convertible_v<const K&, std::string_view>) {
            return std::string(std::string_view(key));
        } else {
            std::ostringstream out;
            out << key;
            return out.str();
        }
    }
};
