// hov-sign: makes the installer signing key pair, writes the signed release statement of an
// installer for the update check and the updater, and checks one, with libsodium. The
// statement is text (docs/update.md):
//
//   <version, joined form>\n
//   hov480-release\n
//   size <bytes of the installer>\n
//   sha256 <SHA-256 of the installer, 64 lower-case hex digits>\n
//   signature <Ed25519 over every byte before this line, 128 lower-case hex digits>\n
//
// published beside the installer as "<installer>.sig" and as the version file.
//
//   hov-sign keygen <secret-key-file> <public-key-file>
//   hov-sign sign   <secret-key-file> <installer> <version> [<statement-file>]
//   hov-sign verify <public-key-file> <installer> [<statement-file>]
//
// Key files are text: lines starting with "#" are comments, the rest is the key in
// hexadecimal (public: 64 digits; secret: 128 digits).
#include "tools/signing/keyfile.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

int usage() {
    std::cerr << "usage: hov-sign keygen <secret-key-file> <public-key-file>\n"
                 "       hov-sign sign   <secret-key-file> <installer> <version> [<statement-file>]\n"
                 "       hov-sign verify <public-key-file> <installer> [<statement-file>]\n"
                 "<version> is the joined form: 22 for 2.2, 210 for 2.10\n";
    return 2;
}

bool readFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The hexadecimal key of a key file, or false when it does not hold exactly `size` bytes.
bool readKey(const std::string& path, std::size_t size, Bytes& key) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "hov-sign: cannot read " << path << "\n";
        return false;
    }
    std::string hex, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                hex += c;
    }
    key.assign(size, 0);
    std::size_t written = 0;
    if (hex.size() != size * 2 ||
        sodium_hex2bin(key.data(), key.size(), hex.c_str(), hex.size(), nullptr, &written, nullptr) != 0 ||
        written != size) {
        std::cerr << "hov-sign: " << path << " does not hold a key of " << size << " bytes\n";
        return false;
    }
    return true;
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool writeText(const std::string& path, const std::string& text, KeyFileReach reach) {
    if (createKeyFile(path, text, reach))
        return true;
    std::cerr << "hov-sign: cannot create " << path << " (does it exist already?)\n";
    return false;
}

int keygen(const std::string& secretPath, const std::string& publicPath) {
    if (exists(secretPath) || exists(publicPath)) {
        std::cerr << "hov-sign: will not replace an existing key file\n";
        return 1;
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const bool ok =
        writeText(secretPath,
                  "# HOV-480 installer signing key: SECRET. Keep it off build machines and out of\n"
                  "# any repository; whoever holds it can make the updater run their program.\n" +
                      toHex(sk, sizeof sk) + "\n",
                  KeyFileReach::OwnerOnly) &&
        writeText(publicPath,
                  "# HOV-480 installer signing key: public half. Build the updater with\n"
                  "# -DHOV_UPDATE_PUBLIC_KEY=<this file>.\n" +
                      toHex(pk, sizeof pk) + "\n",
                  KeyFileReach::Everyone);
    sodium_memzero(sk, sizeof sk);
    return ok ? 0 : 1;
}

// The statement's lines before the signature for a file and a version: the file is hashed in
// pieces (an installer of any size).
bool signedLines(const std::string& path, const std::string& version, std::string& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> buffer(1 << 16);
    unsigned long long size = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n > 0) {
            crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                      static_cast<unsigned long long>(n));
            size += static_cast<unsigned long long>(n);
        }
    }
    if (in.bad())
        return false;
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, hash);
    lines = version + "\nhov480-release\nsize " + std::to_string(size) + "\nsha256 " +
            toHex(hash, sizeof hash) + "\n";
    return true;
}

// A version in joined form: digits, no leading zero, at most 18 of them.
bool isVersion(const std::string& text) {
    if (text.empty() || text.size() > 18 || text[0] == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int sign(const std::string& secretPath, const std::string& installer, const std::string& version,
         const std::string& statementPath) {
    if (!isVersion(version)) {
        std::cerr << "hov-sign: " << version << " is not a version in joined form (22 for 2.2)\n";
        return 2;
    }
    Bytes sk;
    if (!readKey(secretPath, crypto_sign_SECRETKEYBYTES, sk))
        return 1;
    std::string lines;
    if (!signedLines(installer, version, lines)) {
        std::cerr << "hov-sign: cannot read " << installer << "\n";
        return 1;
    }
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(lines.data()),
                         lines.size(), sk.data());
    sodium_memzero(sk.data(), sk.size());
    std::ofstream out(statementPath, std::ios::binary | std::ios::trunc);
    out << lines << "signature " << toHex(sig, sizeof sig) << "\n";
    out.close();
    if (!out) {
        std::cerr << "hov-sign: cannot write " << statementPath << "\n";
        return 1;
    }
    std::cout << "signed " << installer << " as version " << version << " -> " << statementPath
              << "\n";
    return 0;
}

int verify(const std::string& publicPath, const std::string& installer, const std::string& statementPath) {
    Bytes pk, statement;
    if (!readKey(publicPath, crypto_sign_PUBLICKEYBYTES, pk))
        return 1;
    if (!readFile(statementPath, statement)) {
        std::cerr << "hov-sign: cannot read " << statementPath << "\n";
        return 1;
    }
    const std::string text(statement.begin(), statement.end());
    const std::size_t version = text.find('\n');
    const std::size_t at = text.find("signature ");
    std::string lines;
    if (version == std::string::npos || at == std::string::npos ||
        !signedLines(installer, text.substr(0, version), lines)) {
        std::cout << "BAD statement\n";
        return 1;
    }
    Bytes sig(crypto_sign_BYTES);
    std::string hex = text.substr(at + 10);
    if (!hex.empty() && hex.back() == '\n')
        hex.pop_back();
    std::size_t written = 0;
    if (text.substr(0, at) != lines || hex.size() != 2 * crypto_sign_BYTES ||
        sodium_hex2bin(sig.data(), sig.size(), hex.c_str(), hex.size(), nullptr, &written, nullptr) != 0 ||
        written != sig.size() ||
        crypto_sign_verify_detached(sig.data(), reinterpret_cast<const unsigned char*>(lines.data()),
                                    lines.size(), pk.data()) != 0) {
        std::cout << "BAD signature\n";
        return 1;
    }
    std::cout << "good signature: version " << text.substr(0, version) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) {
        std::cerr << "hov-sign: libsodium did not start\n";
        return 1;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keygen")
        return keygen(args[1], args[2]);
    if ((args.size() == 4 || args.size() == 5) && args[0] == "sign")
        return sign(args[1], args[2], args[3], args.size() == 5 ? args[4] : args[2] + ".sig");
    if ((args.size() == 3 || args.size() == 4) && args[0] == "verify")
        return verify(args[1], args[2], args.size() == 4 ? args[3] : args[2] + ".sig");
    return usage();
}
