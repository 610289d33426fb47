// Messages reach the operator as valid UTF-8 whatever the server and the library send: a server
// that answers in its own Latin-1, a library message cut in the middle of a character.

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "db/TMyQuery.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

using testsupport::Station;
using testsupport::TestServer;

std::string MessageOf(const std::function<void()>& fails) {
    try {
        fails();
    } catch (const DatabaseError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

// Whether every byte sequence is a whole UTF-8 character and none is U+FFFD.
bool IsCleanUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead >= 0x80 && lead < 0xC2) {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return text.find("\xEF\xBF\xBD") == std::string::npos;
}

// It ignores the character set the client asks for and speaks Portuguese in its own Latin-1.
TestServer& Latin1Server() {
    static TestServer server(
        {{"--skip-character-set-client-handshake", "--character-set-server=latin1",
          "--collation-server=latin1_swedish_ci", "--lc-messages=pt_BR"}});
    return server;
}

TEST(ServerMessageText, ALatin1LoginRefusalIsReadAsSuch) {
    Station station(Latin1Server(), Latin1Server().AppUser(), "not-the-password");
    const std::string message = MessageOf([&] { station.connection.Open(); });
    EXPECT_NE(message.find("Acesso negado para o usuário 'velmaro'"), std::string::npos) << message;
    EXPECT_TRUE(IsCleanUtf8(message)) << message;
}

TEST(ServerMessageText, ALatin1StatementErrorIsReadAsSuch) {
    Station station(Latin1Server());
    station.query.SetSQL("SELECT * FROM tabela_inexistente");
    const std::string message = MessageOf([&] { station.query.Open(); });
    EXPECT_NE(message.find("não existe"), std::string::npos) << message;
    EXPECT_TRUE(IsCleanUtf8(message)) << message;
}

// The library cuts the name it quotes at a byte, inside a character and before the message's
// end, where a cut cannot be told from a Latin-1 letter: the message is read as Windows-1252,
// every byte kept.
TEST(ServerMessageText, AHostNameCutInsideACharacterIsReadWhole) {
    TMyConnection connection;
    std::string host = "x";
    for (int i = 0; i < 300; ++i) {
        host += "á";
    }
    connection.SetServer(host);
    const std::string message = MessageOf([&] { connection.Open(); });
    ASSERT_NE(message.find("Unknown server host 'xÃ¡Ã¡"), std::string::npos) << message;
    EXPECT_TRUE(IsCleanUtf8(message)) << message;
    EXPECT_NE(message.find("Ã¡Ã' ("), std::string::npos) << message;
}

} // namespace
} // namespace db
