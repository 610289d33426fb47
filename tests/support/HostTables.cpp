#include "tests/support/HostTables.h"

namespace testsupport {
namespace {

std::string Quoted(const std::optional<std::string>& value) {
    return value ? "'" + *value + "'" : "NULL";
}

std::string Number(const std::optional<int32_t>& value) {
    return value ? std::to_string(*value) : "NULL";
}

} // namespace

void ResetHostTables(TestServer& server, const std::vector<AccreditorRow>& accreditors,
                     const std::vector<LinkRow>& links) {
    server.Exec("DROP TABLE IF EXISTS solucao_tef_credenc_tef, credenc_tef");
    server.Exec("CREATE TABLE credenc_tef ("
                " credenc_tef_id INT NOT NULL,"
                " nome VARCHAR(60) NOT NULL,"
                " apagado CHAR(1) NULL DEFAULT 'N',"
                " cnpj VARCHAR(18) NULL DEFAULT NULL,"
                " data_alteracao TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
                " PRIMARY KEY (credenc_tef_id)"
                ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    server.Exec("CREATE TABLE solucao_tef_credenc_tef ("
                " solucao_tef_credenc_tef_id INT NOT NULL AUTO_INCREMENT,"
                " solucao_tef_id INT NOT NULL,"
                " credenc_tef_id INT NULL,"
                " codigo VARCHAR(10) NOT NULL,"
                " apagado CHAR(1) NULL DEFAULT 'N',"
                " data_alteracao TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,"
                " PRIMARY KEY (solucao_tef_credenc_tef_id),"
                " KEY solucao_codigo (solucao_tef_id, codigo)"
                ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    for (const auto& row : accreditors) {
        server.Exec("INSERT INTO credenc_tef (credenc_tef_id, nome, apagado) VALUES (" +
                    std::to_string(row.id) + ", " + Quoted(row.name) + ", " + Quoted(row.deleted) +
                    ")");
    }
    for (const auto& row : links) {
        server.Exec("INSERT INTO solucao_tef_credenc_tef (solucao_tef_id, credenc_tef_id, codigo, "
                    "apagado) VALUES (" +
                    std::to_string(row.solution) + ", " + Number(row.accreditorId) + ", " +
                    Quoted(row.code) + ", " + Quoted(row.deleted) + ")");
    }
}

std::vector<SqlRow> AccreditorRows(TestServer& server) {
    return server.Query("SELECT credenc_tef_id, nome, apagado FROM credenc_tef ORDER BY 1");
}

std::vector<SqlRow> LinkRows(TestServer& server) {
    return server.Query("SELECT solucao_tef_id, credenc_tef_id, codigo, apagado "
                        "FROM solucao_tef_credenc_tef ORDER BY solucao_tef_credenc_tef_id");
}

SqlRow WrittenAccreditorRow(int32_t id) {
    return {std::to_string(id), std::string(registration::kAccreditorName),
            std::string(registration::kNotDeleted)};
}

SqlRow WrittenLinkRow(int32_t id) {
    return {std::to_string(registration::kTefSolution), std::to_string(id),
            std::string(registration::kAccreditorCode), std::string(registration::kNotDeleted)};
}

} // namespace testsupport
