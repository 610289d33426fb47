// Connection files in the shapes an operator's machine can hold: each gives its defined values
// (or empty texts) and none stops the program.

#include "db/DatabaseError.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionSetup.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::HexEncode;
using testsupport::TemporaryFolder;
using testsupport::WriteFile;

struct Values {
    std::string server;
    std::string database;
    std::string username;
    bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& values) {
    return out << "{" << values.server << ", " << values.database << ", " << values.username << "}";
}

struct ShapeCase {
    const char* name;
    std::string content;
    Values expected;
};

std::string RandomBytes(std::size_t count) {
    std::mt19937 generator(20261218);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

Values ConfiguredFrom(const std::vector<fs::path>& candidates) {
    db::TMyConnection connection;
    ConfigureConnection(connection, candidates);
    return {connection.Server(), connection.Database(), connection.Username()};
}

class ConnectionFileShapes : public testing::TestWithParam<ShapeCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(ConnectionFileShapes, GiveTheirDefinedValues) {
    WriteFile(folder / kConnectionFileName, GetParam().content);
    EXPECT_EQ(ConfiguredFrom({folder / kConnectionFileName}), GetParam().expected);
}

const std::string kAddress = "DatabaseIP=" + HexEncode("dbserver");
const std::string kFiveThousand = std::string(2500, '4') + std::string(2500, '1');

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConnectionFileShapes,
    testing::Values(
        ShapeCase{"Empty", "", {}}, ShapeCase{"OnlyBlanks", "   \r\n\t\n  \n", {}},
        ShapeCase{"NoSection", kAddress + "\n", {}},
        ShapeCase{"SectionTwice",
                  "[connection]\n" + kAddress + "\n[connection]\nUsuario=" + HexEncode("caixa"),
                  {"dbserver", "", ""}},
        ShapeCase{"KeysTwice",
                  "[connection]\n" + kAddress + "\nDatabaseIP=" + HexEncode("other") + "\n",
                  {"dbserver", "", ""}},
        ShapeCase{"OddLength",
                  "[connection]\nDatabasename=" + HexEncode("velma") + "7\n",
                  {"", "velma", ""}},
        ShapeCase{"BadPair", "[connection]\nDatabasename=76ZZ6C\nUsuario=6361\n", {"", "", "ca"}},
        ShapeCase{"LowerCaseHex", "[connection]\nUsuario=6361697861\n", {"", "", "caixa"}},
        ShapeCase{"BytesAbove7F", "[connection]\nUsuario=4AE36F\n", {"", "", "J\xC3\xA3o"}},
        ShapeCase{"FiveThousandCharacters",
                  "[connection]\nUsuario=" + kFiveThousand + "\n",
                  {"", "", std::string(1023, 'D')}},
        ShapeCase{"NulByte",
                  "[connection]\nUsuario=63" + std::string(1, '\0') + "61\n" + kAddress,
                  {"dbserver", "", ""}},
        ShapeCase{"RandomBytes", RandomBytes(64 * 1024), {}},
        ShapeCase{"CrLfEndings",
                  "[connection]\r\n" + kAddress + "\r\nUsuario=6361\r\n",
                  {"dbserver", "", "ca"}},
        ShapeCase{
            "LfEndings", "[connection]\n" + kAddress + "\nUsuario=6361\n", {"dbserver", "", "ca"}}),
    [](const auto& info) { return info.param.name; });

TEST(ConnectionFileShapes, AFiftyMegabyteFileIsReadToItsEnd) {
    const TemporaryFolder folder;
    std::string content;
    content.reserve(50u << 20);
    while (content.size() < (50u << 20)) {
        content += "; padding padding padding padding padding padding padding padding\r\n";
    }
    content += "[connection]\r\n" + kAddress + "\r\n";
    WriteFile(folder / kConnectionFileName, content);
    EXPECT_EQ(ConfiguredFrom({folder / kConnectionFileName}), (Values{"dbserver", "", ""}));
}

TEST(ConnectionFileShapes, FoldersAndLinksToFoldersAreNoFile) {
    const TemporaryFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "a" / kConnectionFileName);
    fs::create_directory(folder / "b");
    fs::create_directory_symlink(folder / "a", folder / "b" / kConnectionFileName);
    EXPECT_EQ(FindConnectionFile(
                  {folder / "a" / kConnectionFileName, folder / "b" / kConnectionFileName}),
              fs::path());
    EXPECT_EQ(ConfiguredFrom({folder / "a" / kConnectionFileName}), Values{});
}

TEST(ConnectionFileShapes, AFileThatCannotBeReadGivesEmptyValues) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "every file can be read by root";
    }
    const TemporaryFolder folder;
    WriteFile(folder / kConnectionFileName, "[connection]\n" + kAddress + "\n");
    fs::permissions(folder / kConnectionFileName, fs::perms::none);
    EXPECT_TRUE(FindConnectionFile({folder / kConnectionFileName}) != fs::path());
    EXPECT_EQ(ConfiguredFrom({folder / kConnectionFileName}), Values{});
}

TEST(ConnectionFileShapes, AnUndecodableDatabaseNameEndsInTheServersOwnError) {
    auto& server = testsupport::TestServer::Shared();
    const TemporaryFolder folder;
    std::string content = testsupport::ConnectionFileFor(server);
    content.replace(content.find("Databasename=") + 13, 2, "ZZ");
    WriteFile(folder / kConnectionFileName, content);

    db::TMyConnection connection;
    connection.SetBeforeConnect(
        [&](db::TMyConnection& c) { ConfigureConnection(c, {folder / kConnectionFileName}); });
    db::TMyQuery query(connection);
    query.SetSQL("SELECT credenc_tef_id FROM credenc_tef");
    try {
        query.Open();
        FAIL() << "ran without a database";
    } catch (const db::DatabaseError& error) {
        EXPECT_STREQ(error.what(), "No database selected");
    }
}

} // namespace
} // namespace settings
