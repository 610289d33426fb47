#include "settings/TIniFile.h"
#include "strings/CodePoints.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reader =
        settings::TIniFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* key : {"DatabaseIP", "Databasename", "Usuario", "Senha"}) {
        const std::string value = reader.ReadString("connection", key, "");
        if (strings::Utf16PrefixLength(value, settings::TIniFile::kMaxValueLength) !=
            value.size()) {
            std::abort();
        }
    }
    return 0;
}
