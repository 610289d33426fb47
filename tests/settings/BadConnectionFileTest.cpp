// Connection files in the shapes an operator's machine can hold: each gives its defined values
// (or empty texts) and none stops the program.

#include "db/DatabaseError.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionSetup.h"
#include "tests/settings/ProfileFileCases.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/PermissionsBind.h"
#include "tests/support/TestServer.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <system_error>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using testsupport::WriteFile;

using testcases::ShapeCase;
using testcases::Values;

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

INSTANTIATE_TEST_SUITE_P(Shapes, ConnectionFileShapes,
                         testing::ValuesIn(testcases::ConnectionFileShapes()),
                         [](const auto& info) { return info.param.name; });

TEST(ConnectionFileShapes, AFiftyMegabyteFileIsReadToItsEnd) {
    const TemporaryFolder folder;
    WriteFile(folder / kConnectionFileName, testcases::FiftyMegabyteFile());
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

struct UnreadableCase {
    const char* name;
    // Makes `file` a connection file that is there but cannot be read.
    std::function<void(const fs::path&)> make;
    // The system's reason, as errno has it.
    int reason;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

class AConnectionFileThatCannotBeRead : public testing::TestWithParam<UnreadableCase> {
protected:
    TemporaryFolder folder;
};

// Not a missing file: it is found, and the error names it and says why, before anything
// connects with settings it never gave.
TEST_P(AConnectionFileThatCannotBeRead, IsFoundAndReportedWithTheSystemsReason) {
    const fs::path file = folder / kConnectionFileName;
    GetParam().make(file);
    const testsupport::PermissionsBind bound;
    EXPECT_EQ(FindConnectionFile({file}), file);
    db::TMyConnection connection;
    connection.SetServer("previous");
    try {
        ConfigureConnection(connection, {file});
        FAIL() << "read";
    } catch (const ConnectionFileUnreadable& error) {
        EXPECT_EQ(error.what(),
                  text::ConnectionFileNotRead(file.string(),
                                              std::generic_category().message(GetParam().reason)));
    }
    EXPECT_EQ(connection.Server(), "previous");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AConnectionFileThatCannotBeRead,
    testing::Values(
        UnreadableCase{"NoPermissionToRead",
                       [](const fs::path& file) {
                           WriteFile(file, "[connection]\n" + testcases::AddressLine() + "\n");
                           fs::permissions(file, fs::perms::none);
                       },
                       EACCES},
        // A link to this process's own memory opens, but reading its first page,
        // which is never mapped, fails as a damaged disk does, for root too.
        UnreadableCase{"ReadFails",
                       [](const fs::path& file) { fs::create_symlink("/proc/self/mem", file); },
                       EIO}),
    [](const auto& info) { return info.param.name; });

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
