#include "text/OperatorTexts.h"

namespace text {
namespace {

std::string Quoted(std::string_view value) {
    return std::string("'").append(value).append("'");
}

// "a, b, c e d", as a sentence lists things.
std::string Listed(std::span<const std::string_view> items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            list += i + 1 == items.size() ? " e " : ", ";
        }
        list += items[i];
    }
    return list;
}

} // namespace

std::string AlreadyRegisteredStatus(int32_t id) {
    return "Credenciadora já cadastrada. Id: " + std::to_string(id);
}

std::string CreatedStatus(int32_t id) {
    return "Id da credenciadora: " + std::to_string(id);
}

std::string WindowNotMade(std::string_view reason) {
    return "Não foi possível abrir a janela do programa: " + std::string(reason);
}

std::string SystemErrorNumber(unsigned long code) {
    return "erro " + std::to_string(code);
}

std::string NulInConnectionValue(std::string_view key) {
    return "O valor de " + std::string(key) +
           " no arquivo de conexão contém um caractere nulo (00) e não pode ser usado.";
}

std::string ConnectionFileNotRead(std::string_view path, std::string_view reason) {
    return "Não foi possível ler o arquivo de conexão (" + std::string(path) +
           "): " + std::string(reason);
}

std::string NotAHexPair(std::string_view pair) {
    return Quoted(pair) + " não é um valor hexadecimal válido";
}

std::string InvalidPort(int32_t port) {
    return "Porta " + std::to_string(port) +
           " inválida: a porta do servidor deve ser um número de 1 a 65535.";
}

std::string InvalidServerAddress(std::string_view server) {
    return "Endereço do servidor inválido: " + Quoted(server) +
           ". Informe o nome ou o endereço IP de um único servidor.";
}

std::string RefusedLoginMethod(std::span<const std::string_view> allowedMethods) {
    return "O servidor pediu um método de autenticação que este programa não usa. Por segurança, "
           "a senha só é enviada pelos métodos " +
           Listed(allowedMethods) + ".";
}

std::string TlsNotEstablished(std::string_view reason) {
    return "A conexão criptografada (TLS) que o servidor oferece não pôde ser estabelecida: " +
           std::string(reason);
}

std::string FieldNotFound(std::string_view name) {
    return "Campo " + Quoted(name) + " não encontrado";
}

std::string NotAnInteger(std::string_view value) {
    return Quoted(value) + " não é um valor inteiro válido";
}

std::string NotASessionId(std::string_view value) {
    return Quoted(value) + " não é um identificador de sessão válido";
}

std::string AccreditorLeftBehind(int32_t id) {
    return "A credenciadora " + std::to_string(id) +
           " ficou gravada em credenc_tef sem o vínculo em solucao_tef_credenc_tef.";
}

} // namespace text
