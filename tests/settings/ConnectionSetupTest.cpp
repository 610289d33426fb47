#include "settings/ConnectionSetup.h"

#include "db/DatabaseError.h"
#include "db/TMyQuery.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/Processes.h"
#include "tests/support/TestServer.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::ConnectionFileText;
using testsupport::TemporaryFolder;
using testsupport::TestServer;
using testsupport::WriteFile;

class ConnectionSetup : public testing::Test {
protected:
    std::vector<fs::path> Candidates() const { return {folder / "connection.conf"}; }
    void WriteConnectionFile(const std::string& text) {
        WriteFile(folder / "connection.conf", text);
    }

    TemporaryFolder folder;
    db::TMyConnection connection;
};

TEST_F(ConnectionSetup, SetsTheFiveParametersFromTheDecodedFile) {
    WriteConnectionFile(ConnectionFileText("192.168.0.10:3307", "velmarotex", "caixa", "s3nh@"));
    ConfigureConnection(connection, Candidates());
    EXPECT_EQ(connection.Server(), "192.168.0.10");
    EXPECT_EQ(connection.Port(), 3307);
    EXPECT_EQ(connection.Database(), "velmarotex");
    EXPECT_EQ(connection.Username(), "caixa");
}

TEST_F(ConnectionSetup, UsesPort3306WhenTheAddressHasNone) {
    WriteConnectionFile(ConnectionFileText("dbserver", "velmarotex", "caixa", "x"));
    ConfigureConnection(connection, Candidates());
    EXPECT_EQ(connection.Server(), "dbserver");
    EXPECT_EQ(connection.Port(), 3306);
}

TEST_F(ConnectionSetup, EmptiesWhatIsMissingOrUndecodable) {
    WriteConnectionFile("[connection]\nDatabaseIP=6462\nDatabasename=4G41\nSenha=\n");
    connection.SetDatabase("previous");
    connection.SetUsername("previous");
    ConfigureConnection(connection, Candidates());
    EXPECT_EQ(connection.Server(), "db");
    EXPECT_EQ(connection.Database(), "");
    EXPECT_EQ(connection.Username(), "");
}

TEST_F(ConnectionSetup, LeavesEveryValueEmptyWhenTheFileIsGone) {
    connection.SetServer("previous");
    ConfigureConnection(connection, Candidates());
    EXPECT_EQ(connection.Server(), "");
    EXPECT_EQ(connection.Port(), 3306);
    EXPECT_EQ(connection.Database(), "");
}

struct NulCase {
    const char* key;
    std::string_view address, database, user, password;
};

void PrintTo(const NulCase& nul, std::ostream* out) {
    *out << nul.key;
}

class ValueWithNul : public ConnectionSetup, public testing::WithParamInterface<NulCase> {};

// The library would end the value at the NUL: ".", NUL and a name is "." for it, Windows' local
// pipe; a user or password would be cut short.
TEST_P(ValueWithNul, IsRefusedNamingItsKey) {
    const NulCase& nul = GetParam();
    WriteConnectionFile(ConnectionFileText(nul.address, nul.database, nul.user, nul.password));
    try {
        ConfigureConnection(connection, Candidates());
        FAIL() << "a value with a NUL was set";
    } catch (const UnusableConnectionValue& error) {
        EXPECT_EQ(std::string(error.what()), text::NulInConnectionValue(nul.key));
    }
}

using namespace std::string_view_literals;
INSTANTIATE_TEST_SUITE_P(
    EachKey, ValueWithNul,
    testing::Values(NulCase{"DatabaseIP", ".\0server"sv, "velmarotex", "caixa", "x"},
                    NulCase{"Databasename", "db", "velmarotex\0"sv, "caixa", "x"},
                    NulCase{"Usuario", "db", "velmarotex", "\0caixa"sv, "x"},
                    NulCase{"Senha", "db", "velmarotex", "caixa", "s3\0nh@"sv}),
    [](const auto& info) { return std::string(info.param.key); });

// The before-connect handler as the window wires it, against the test server.
class ConnectionFromFile : public ConnectionSetup {
protected:
    ConnectionFromFile() {
        connection.SetBeforeConnect([this](db::TMyConnection& c) {
            ++beforeConnectCalls;
            ConfigureConnection(c, Candidates());
        });
    }
    std::string Address() const { return server.Host() + ":" + std::to_string(server.Port()); }
    int32_t SelectOne() {
        db::TMyQuery query(connection);
        query.SetSQL("SELECT 1 AS one");
        query.Open();
        return query.FieldAsInteger("one");
    }

    TestServer& server = TestServer::Shared();
    int beforeConnectCalls = 0;
};

TEST_F(ConnectionFromFile, ConnectsWithTheSettingsOfTheHexEncodedFile) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(beforeConnectCalls, 1);
}

TEST_F(ConnectionFromFile, RereadsTheFileAtEachOpen) {
    WriteConnectionFile(
        ConnectionFileText(Address(), server.Database(), server.AppUser(), "wrong"));
    EXPECT_THROW(connection.Open(), db::DatabaseError);
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(beforeConnectCalls, 2);
}

struct FailureCase {
    const char* name;
    unsigned code;
    const char* messagePart;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class ConnectionFailure : public ConnectionFromFile,
                          public testing::WithParamInterface<FailureCase> {
protected:
    std::string FileFor(const std::string& name) {
        if (name == "WrongPassword") {
            return ConnectionFileText(Address(), server.Database(), server.AppUser(),
                                      "not-the-password");
        }
        if (name == "UnknownDatabase") {
            return ConnectionFileText(Address(), "no_such_database", server.AppUser(),
                                      server.AppPassword());
        }
        const int closedPort = testsupport::FreeLoopbackPort();
        return ConnectionFileText("127.0.0.1:" + std::to_string(closedPort), server.Database(),
                                  server.AppUser(), server.AppPassword());
    }
};

TEST_P(ConnectionFailure, RaisesTheClientsOrServersOwnMessage) {
    WriteConnectionFile(FileFor(GetParam().name));
    try {
        connection.Open();
        FAIL() << "connected";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.Code(), GetParam().code);
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos)
            << error.what();
        EXPECT_EQ(std::string(error.what()).find(server.AppPassword()), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("not-the-password"), std::string::npos);
    }
    EXPECT_FALSE(connection.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ConnectionFailure,
    testing::Values(FailureCase{"WrongPassword", 1045, "Access denied for user 'velmaro'"},
                    FailureCase{"UnknownDatabase", 1044, "Access denied for user 'velmaro'"},
                    FailureCase{"ClosedPort", 2002, "Can't connect to server on '127.0.0.1'"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace settings
