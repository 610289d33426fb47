// Starts a MariaDB server holding the host system's two tables with a few accreditors (but not
// the one this program registers), writes a matching connection.conf and serves until its
// standard input closes. Lines read meanwhile: "rows" prints both tables, "reset" lays the
// sample rows again. Used by the demo and by the tests that drive the real program.
//
//   crd-sample-server [--keep FOLDER] CONF_FOLDER

#include "registration/Accreditor.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/TestServer.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace testsupport;

void LaySampleRows(TestServer& server) {
    // Other accreditors' codes under the program's TEF solution, and the program's code under
    // another solution.
    constexpr int32_t solution = registration::kTefSolution;
    ResetHostTables(server,
                    {{1, "CIELO"}, {2, "GETNET"}, {3, "STONE"}, {4, "SODEXO", "S"}, {5, "TICKET"}},
                    {{solution, 1, "125"},
                     {solution, 2, "148"},
                     {solution, 3, "207"},
                     {solution + 1, 5, std::string(registration::kAccreditorCode)}});
}

void PrintRows(TestServer& server) {
    const auto print = [](const char* table, const std::vector<SqlRow>& rows) {
        std::cout << table << "\n";
        for (const auto& row : rows) {
            std::cout << " ";
            for (const auto& value : row) {
                std::cout << " " << value.value_or("NULL");
            }
            std::cout << "\n";
        }
    };
    print("credenc_tef (credenc_tef_id, nome, apagado):", AccreditorRows(server));
    print("solucao_tef_credenc_tef (solucao_tef_id, credenc_tef_id, codigo, apagado):",
          LinkRows(server));
    std::cout << "." << std::endl;
}

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string keep;
    std::string confFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            confFolder = argument;
        }
    }
    if (confFolder.empty()) {
        std::cerr << "usage: crd-sample-server [--keep FOLDER] CONF_FOLDER\n";
        return 2;
    }
    try {
        auto server = keep.empty() ? std::make_unique<TestServer>()
                                   : std::make_unique<TestServer>(std::filesystem::path(keep));
        const bool fresh = server->Query("SHOW TABLES LIKE 'credenc_tef'").empty();
        if (fresh || keep.empty()) {
            LaySampleRows(*server);
        }
        WriteFile(std::filesystem::path(confFolder) / "connection.conf",
                  ConnectionFileFor(*server));
        std::cout << "ready " << server->Host() << ":" << server->Port() << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "rows") {
                PrintRows(*server);
            } else if (line == "reset") {
                LaySampleRows(*server);
                std::cout << "." << std::endl;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "crd-sample-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
