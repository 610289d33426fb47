// Every text the operator reads, letter for letter: the one place that writes them out. Every
// other test refers to them by name.

#include "text/OperatorTexts.h"

#include "db/LoginMethods.h"

#include "tests/support/TextCases.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace text {
namespace {

using testsupport::TextCase;

class OperatorText : public testing::TestWithParam<TextCase> {};

TEST_P(OperatorText, ReadsAsTheOperatorsKnowIt) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, OperatorText,
    testing::Values(TextCase{"WindowCaption", std::string(kWindowCaption),
                             "Criar credenciadora REDE (ELO Benefícios)"},
                    TextCase{"ButtonCaption", std::string(kButtonCaption), "Criar credenciadora"},
                    TextCase{"NotRegisteredStatus", std::string(kNotRegisteredStatus),
                             "Credenciadora não cadastrada, clique no botão abaixo"},
                    TextCase{"AlreadyRegisteredStatus", AlreadyRegisteredStatus(12),
                             "Credenciadora já cadastrada. Id: 12"},
                    TextCase{"AlreadyRegisteredStatusUnderZero", AlreadyRegisteredStatus(0),
                             "Credenciadora já cadastrada. Id: 0"},
                    TextCase{"AlreadyRegisteredStatusNegative", AlreadyRegisteredStatus(-7),
                             "Credenciadora já cadastrada. Id: -7"},
                    TextCase{"AlreadyRegisteredStatusWithoutGrouping",
                             AlreadyRegisteredStatus(1234567),
                             "Credenciadora já cadastrada. Id: 1234567"},
                    TextCase{"CreatedStatus", CreatedStatus(8), "Id da credenciadora: 8"},
                    TextCase{"CreatedStatusNegative", CreatedStatus(-1), "Id da credenciadora: -1"},
                    TextCase{"NoConnectionFileStatus", std::string(kNoConnectionFileStatus),
                             "Arquivo de conexão (connection.conf) não encontrado."}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Boxes, OperatorText,
    testing::Values(
        TextCase{"WarningCaption", std::string(kWarningCaption), "Atenção"},
        TextCase{"SuccessCaption", std::string(kSuccessCaption), "Sucesso"},
        TextCase{"NoConnectionFileMessage", std::string(kNoConnectionFileMessage),
                 "Arquivo de conexão (connection.conf) não encontrado. Coloque este aplicativo "
                 "dentro da pasta do Velmarotex."},
        TextCase{"AlreadyRegisteredMessage", std::string(kAlreadyRegisteredMessage),
                 "Credenciadora já cadastrada."},
        TextCase{"CreatedMessage", std::string(kCreatedMessage),
                 "Credenciadora cadastrada com sucesso."},
        TextCase{"UnknownError", std::string(kUnknownError), "Erro desconhecido"},
        TextCase{"WindowNotMade", WindowNotMade("RegisterClassExW failed"),
                 "Não foi possível abrir a janela do programa: RegisterClassExW failed"},
        TextCase{"UnknownReason", std::string(kUnknownReason), "erro desconhecido"},
        TextCase{"SystemErrorNumber", SystemErrorNumber(1359), "erro 1359"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    ConnectionFile, OperatorText,
    testing::Values(
        TextCase{"NulInConnectionValue", NulInConnectionValue("Senha"),
                 "O valor de Senha no arquivo de conexão contém um caractere nulo (00) e não "
                 "pode ser usado."},
        TextCase{"ConnectionFileNotRead",
                 ConnectionFileNotRead("C:\\Velmarotex\\connection.conf", "Acesso negado."),
                 "Não foi possível ler o arquivo de conexão (C:\\Velmarotex\\connection.conf): "
                 "Acesso negado."},
        TextCase{"NotAHexPair", NotAHexPair("4G"), "'4G' não é um valor hexadecimal válido"}),
    [](const auto& info) { return info.param.name; });

const std::array<std::string_view, 2> kTwoMethods{"mysql_native_password", "client_ed25519"};
const std::array<std::string_view, 1> kOneMethod{"client_ed25519"};

INSTANTIATE_TEST_SUITE_P(
    Connection, OperatorText,
    testing::Values(
        TextCase{"InvalidPortAboveTheRange", InvalidPort(123089),
                 "Porta 123089 inválida: a porta do servidor deve ser um número de 1 a 65535."},
        TextCase{"InvalidPortJustAboveTheRange", InvalidPort(65536),
                 "Porta 65536 inválida: a porta do servidor deve ser um número de 1 a 65535."},
        TextCase{"InvalidPortNegative", InvalidPort(-1),
                 "Porta -1 inválida: a porta do servidor deve ser um número de 1 a 65535."},
        TextCase{"InvalidPortZero", InvalidPort(0),
                 "Porta 0 inválida: a porta do servidor deve ser um número de 1 a 65535."},
        TextCase{"InvalidServerAddress", InvalidServerAddress("127.0.0.1,127.0.0.1"),
                 "Endereço do servidor inválido: '127.0.0.1,127.0.0.1'. Informe o nome ou o "
                 "endereço IP de um único servidor."},
        TextCase{"InvalidServerAddressDot", InvalidServerAddress("."),
                 "Endereço do servidor inválido: '.'. Informe o nome ou o endereço IP de um "
                 "único servidor."},
        TextCase{"RefusedLoginMethod", RefusedLoginMethod(db::kAllowedLoginMethods),
                 "O servidor pediu um método de autenticação que este programa não usa. Por "
                 "segurança, a senha só é enviada pelos métodos mysql_native_password, "
                 "caching_sha2_password, sha256_password e client_ed25519."},
        TextCase{"RefusedLoginMethodOfTwo", RefusedLoginMethod(kTwoMethods),
                 "O servidor pediu um método de autenticação que este programa não usa. Por "
                 "segurança, a senha só é enviada pelos métodos mysql_native_password e "
                 "client_ed25519."},
        TextCase{"RefusedLoginMethodOfOne", RefusedLoginMethod(kOneMethod),
                 "O servidor pediu um método de autenticação que este programa não usa. Por "
                 "segurança, a senha só é enviada pelos métodos client_ed25519."},
        TextCase{"LoginNotCompleted", std::string(kLoginNotCompleted),
                 "O servidor respondeu, mas o login falhou: a autenticação não pôde ser "
                 "concluída. Verifique o usuário e a senha do arquivo de conexão e o método de "
                 "autenticação da conta no servidor."},
        TextCase{"TlsNotEstablished", TlsNotEstablished("TLS version is invalid"),
                 "A conexão criptografada (TLS) que o servidor oferece não pôde ser "
                 "estabelecida: TLS version is invalid"},
        TextCase{"ClientOutOfMemory", std::string(kClientOutOfMemory),
                 "MySQL client: out of memory"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Statements, OperatorText,
    testing::Values(
        TextCase{"NoResultSet", std::string(kNoResultSet),
                 "A instrução não retornou um conjunto de registros"},
        TextCase{"QueryClosed", std::string(kQueryClosed), "A consulta está fechada"},
        TextCase{"FieldNotFound", FieldNotFound("nome"), "Campo 'nome' não encontrado"},
        TextCase{"NotAnInteger", NotAnInteger("12a"), "'12a' não é um valor inteiro válido"},
        TextCase{"NotASessionId", NotASessionId("-1"),
                 "'-1' não é um identificador de sessão válido"},
        TextCase{"RegistrationBusy", std::string(kRegistrationBusy),
                 "Outra estação está cadastrando a credenciadora neste momento. Aguarde alguns "
                 "segundos e tente novamente."},
        TextCase{"AccreditorLeftBehind", AccreditorLeftBehind(8),
                 "A credenciadora 8 ficou gravada em credenc_tef sem o vínculo em "
                 "solucao_tef_credenc_tef."}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace text
