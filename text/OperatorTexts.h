#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Every text of this program that the operator reads, in the Brazilian Portuguese the host
// system's operators know: the window, its boxes, and the messages of the errors the program
// raises itself (the server's and the client library's own messages come as they are). A text
// made with a value is a function of it.
namespace text {

// The window.
inline constexpr std::string_view kWindowCaption = "Criar credenciadora REDE (ELO Benefícios)";
inline constexpr std::string_view kButtonCaption = "Criar credenciadora";

// The status line: the window opens with the first.
inline constexpr std::string_view kNotRegisteredStatus =
    "Credenciadora não cadastrada, clique no botão abaixo";
std::string AlreadyRegisteredStatus(int32_t id);
std::string CreatedStatus(int32_t id);
inline constexpr std::string_view kNoConnectionFileStatus =
    "Arquivo de conexão (connection.conf) não encontrado.";

// The boxes' captions (the error report's is the application's title) and what they say.
inline constexpr std::string_view kWarningCaption = "Atenção";
inline constexpr std::string_view kSuccessCaption = "Sucesso";
inline constexpr std::string_view kNoConnectionFileMessage =
    "Arquivo de conexão (connection.conf) não encontrado. Coloque este aplicativo dentro da "
    "pasta do Velmarotex.";
inline constexpr std::string_view kAlreadyRegisteredMessage = "Credenciadora já cadastrada.";
inline constexpr std::string_view kCreatedMessage = "Credenciadora cadastrada com sucesso.";
// The error report's text for an error that carries no message.
inline constexpr std::string_view kUnknownError = "Erro desconhecido";

// The Windows program's own box when even its window cannot be made, and the reason it gives
// when the failure names none.
std::string WindowNotMade(std::string_view reason);
inline constexpr std::string_view kUnknownReason = "erro desconhecido";
// A Windows error that the system has no text for.
std::string SystemErrorNumber(unsigned long code);

// The connection file.
std::string NulInConnectionValue(std::string_view key);
std::string ConnectionFileNotRead(std::string_view path, std::string_view reason);
std::string NotAHexPair(std::string_view pair);

// Opening the connection.
std::string InvalidPort(int32_t port);
std::string InvalidServerAddress(std::string_view server);
// The methods are named in the order given.
std::string RefusedLoginMethod(std::span<const std::string_view> allowedMethods);
inline constexpr std::string_view kLoginNotCompleted =
    "O servidor respondeu, mas o login falhou: a autenticação não pôde ser concluída. Verifique o "
    "usuário e a senha do arquivo de conexão e o método de autenticação da conta no servidor.";
std::string TlsNotEstablished(std::string_view reason);
// In the client library's own words, as its other messages come.
inline constexpr std::string_view kClientOutOfMemory = "MySQL client: out of memory";

// Reading what a statement returned.
inline constexpr std::string_view kNoResultSet =
    "A instrução não retornou um conjunto de registros";
inline constexpr std::string_view kQueryClosed = "A consulta está fechada";
std::string FieldNotFound(std::string_view name);
std::string NotAnInteger(std::string_view value);
std::string NotASessionId(std::string_view value);

// The press.
inline constexpr std::string_view kRegistrationBusy =
    "Outra estação está cadastrando a credenciadora neste momento. Aguarde alguns segundos e "
    "tente novamente.";
// Added to the error of a press after which the accreditor row `id` stayed without its link.
std::string AccreditorLeftBehind(int32_t id);

} // namespace text
