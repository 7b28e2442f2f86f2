#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

// A throw-away self-signed certificate and its key in `folder`, made out to the names in
// `subjectAltName` ("IP:127.0.0.1", "DNS:host.example"); the certificate's path first.
inline std::pair<std::string, std::string> TestCertificate(const std::filesystem::path& folder,
                                                           const std::string& name,
                                                           const std::string& subjectAltName) {
    const auto cert = folder / (name + ".pem");
    const auto key = folder / (name + ".key");
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=waveshot-test "
        "-addext 'subjectAltName=" +
        subjectAltName + "' -keyout '" + key.string() + "' -out '" + cert.string() +
        "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {cert.string(), key.string()};
}
