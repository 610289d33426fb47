#include "app/ApplicationTitle.h"

#include "app/WindowSetup.h"
#include "settings/ConnectionFile.h"

#include <gtest/gtest.h>

#include <cctype>

namespace app {
namespace {

// Lowers ASCII and the one accented letter the cases use, as a platform's rules would.
std::string LowerForTest(std::string_view text) {
    std::string lowered;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC3\x89") {
            lowered += "\xC3\xA9";
            ++i;
        } else {
            lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
    }
    return lowered;
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstPeriodInLowerCaseAfterTheFirstCharacter) {
    const struct {
        std::string_view fileName;
        std::string title;
    } cases[] = {
        {"criar-credenciadora-rede", "criar-credenciadora-rede"},
        {"Criar-Credenciadora-REDE.exe", "Criar-credenciadora-rede"},
        {"CRIAR.CREDENCIADORA.EXE", "Criar"},
        {"AÉB.exe", "Aéb"},
        // The first character is kept whole, even when it takes several bytes.
        {"ÉAB.exe", "Éab"},
        {".exe", ""},
        {"", ""},
    };
    for (const auto& [fileName, title] : cases) {
        EXPECT_EQ(ApplicationTitle(fileName, LowerForTest), title) << fileName;
    }
}

// The places searched, in order, and the title, as each front end's main gets them.
TEST(ProgramWindowSetup, SearchesBesideTheProgramThenTheHostSystemsPlaces) {
    const WindowSetup setup =
        ProgramWindowSetup("/opt/velmarotex/Criar-Credenciadora-REDE.exe", LowerForTest);
    std::vector<std::filesystem::path> expected{"/opt/velmarotex/connection.conf"};
    for (const std::filesystem::path& place : settings::HostSystemConnectionFiles()) {
        expected.push_back(place);
    }
    EXPECT_EQ(setup.connectionFileCandidates, expected);
    EXPECT_EQ(setup.applicationTitle, "Criar-credenciadora-rede");
}

} // namespace
} // namespace app
