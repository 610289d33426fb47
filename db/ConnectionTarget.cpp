#include "db/ConnectionTarget.h"

#include "db/DatabaseError.h"

namespace db {

void CheckConnectionTarget(const std::string& server, int32_t port) {
    if (port < 1 || port > 65535) {
        throw DatabaseError(0, "Porta " + std::to_string(port) +
                                   " inválida: a porta do servidor deve ser um número de 1 a "
                                   "65535.");
    }
    const bool notOneServerName = server == "." ||
                                  server.find_first_of(",;=") != std::string::npos ||
                                  server.find("://") != std::string::npos;
    if (notOneServerName) {
        throw DatabaseError(0, "Endereço do servidor inválido: '" + server +
                                   "'. Informe o nome ou o endereço IP de um único servidor.");
    }
}

} // namespace db
