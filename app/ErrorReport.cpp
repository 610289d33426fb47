#include "app/ErrorReport.h"

#include <cctype>

namespace app {
namespace {

std::string InnermostMessage(const std::exception& error) {
    std::string message = error.what();
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        std::string innerMessage = InnermostMessage(inner);
        if (!innerMessage.empty()) {
            message = std::move(innerMessage);
        }
    } catch (...) {
    }
    return message;
}

std::string WithClosingPeriod(std::string text) {
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

} // namespace

std::optional<std::string> ErrorReportText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return std::nullopt;
    } catch (const std::exception& caught) {
        return WithClosingPeriod(InnermostMessage(caught));
    } catch (...) {
        return WithClosingPeriod("Erro desconhecido");
    }
}

std::string ApplicationTitle(std::string_view executableFileName) {
    std::string title(executableFileName.substr(0, executableFileName.find('.')));
    for (std::size_t i = 1; i < title.size(); ++i) {
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    }
    return title;
}

} // namespace app
