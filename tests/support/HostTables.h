#pragma once

#include "registration/Accreditor.h"
#include "tests/support/TestServer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct AccreditorRow {
    int32_t id = 0;
    std::string name;
    std::optional<std::string> deleted = std::string(registration::kNotDeleted);
};

// A link row; by default one of the accreditor this program registers, in use.
struct LinkRow {
    int32_t solution = registration::kTefSolution;
    std::optional<int32_t> accreditorId;
    std::string code = std::string(registration::kAccreditorCode);
    std::optional<std::string> deleted = std::string(registration::kNotDeleted);
};

// Drops and makes anew the host system's two TEF tables (with keys and further columns of their
// own, as the host system has them) holding exactly the given rows.
void ResetHostTables(TestServer& server, const std::vector<AccreditorRow>& accreditors = {},
                     const std::vector<LinkRow>& links = {});

// Every row of the accreditor table as (id, nome, apagado), by id.
std::vector<SqlRow> AccreditorRows(TestServer& server);
// Every row of the link table as (solucao_tef_id, credenc_tef_id, codigo, apagado), in order of
// insertion.
std::vector<SqlRow> LinkRows(TestServer& server);

// The rows a press writes for accreditor `id`, as AccreditorRows() and LinkRows() read them.
SqlRow WrittenAccreditorRow(int32_t id);
SqlRow WrittenLinkRow(int32_t id);

} // namespace testsupport
