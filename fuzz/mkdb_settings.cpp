// hov_mkdb's settings.txt reader: any bytes give the settings row or an AssetError.
#include "fuzz/fuzzcheck.h"
#include "tools/mkdb/assetfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hov::mkdb;
    try {
        const Settings s = readSettings(fuzzBytes(data, size), QStringLiteral("settings.txt"));
        for (const auto& field : hov::schema::kSettingsFields)
            FUZZ_CHECK(!(s.*field.member).isNull()); // a null text would be stored as SQL NULL
    } catch (const AssetError& e) {
        FUZZ_CHECK(QByteArray(e.what()).startsWith("settings.txt"));
    }
    return 0;
}
