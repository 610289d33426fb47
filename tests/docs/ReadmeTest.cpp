// The README's copies of what the program holds: the accreditor, the texts of the window and of
// its boxes, the host system's folders, and every wait with the worst cases they add up to. (Its
// list of login methods is tests/check-login-methods.sh's to check.)

#include "db/Waits.h"
#include "registration/Accreditor.h"
#include "settings/ConnectionFile.h"
#include "tests/docs/Documents.h"
#include "text/OperatorTexts.h"

#include <string>
#include <vector>

namespace docs {
namespace {

constexpr const char* kReadme = CRD_README;
// What the texts made with a number are made with here, for "N" to stand for.
constexpr int32_t kNumber = 2123456789;

std::string Quoted(std::string_view text) {
    return std::string("\"").append(text).append("\"");
}

std::string Bold(std::string_view text) {
    return std::string("**").append(text).append("**");
}

// "`A`, then `B`": the folders as the README's operator section lists them.
std::string HostSystemFolderList() {
    std::string list;
    for (const settings::HostSystemFolder& folder : settings::kHostSystemFolders) {
        list += (list.empty() ? "`" : ", then `") + std::string(folder.onWindows) + "`";
    }
    return list;
}

std::vector<Phrase> ReadmePhrases() {
    using namespace db;
    return {
        {"AccreditorName", kReadme, Bold(registration::kAccreditorName)},
        {"AccreditorCode", kReadme, Bold(registration::kAccreditorCode)},
        {"ButtonCaption", kReadme, Bold(text::kButtonCaption)},
        {"AlreadyRegisteredStatus", kReadme,
         Quoted(WithNForTheNumber(text::AlreadyRegisteredStatus(kNumber), kNumber))},
        {"NotRegisteredStatus", kReadme, Quoted(text::kNotRegisteredStatus)},
        {"CreatedMessage", kReadme, Quoted(text::kCreatedMessage)},
        {"CreatedStatus", kReadme,
         Quoted(WithNForTheNumber(text::CreatedStatus(kNumber), kNumber))},
        {"AlreadyRegisteredMessage", kReadme, Quoted(text::kAlreadyRegisteredMessage)},
        {"HostSystemFolders", kReadme, "(or in " + HostSystemFolderList() + ")"},
        {"ConnectWait", kReadme, InSeconds(kConnectWait) + " for each wait of opening a session"},
        {"StatementWait", kReadme, InSeconds(kStatementWait) + " for each statement"},
        {"LockWait", kReadme, InSeconds(kLockWait) + " for the registration lock"},
        {"ServerWaitForStation", kReadme,
         InSeconds(kServerWaitForStation) + " that the server waits for this station"},
        {"WorstStart", kReadme, "a start gives its error within " + InSeconds(kWorstStart)},
        {"WorstPress", kReadme, "a press within " + InSeconds(kWorstPress)},
        {"LongestKeptOut", kReadme,
         "keeps the others out for " + InSeconds(kLongestKeptOut) + " at most"},
    };
}

INSTANTIATE_TEST_SUITE_P(Readme, TheDocument, testing::ValuesIn(ReadmePhrases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace docs
