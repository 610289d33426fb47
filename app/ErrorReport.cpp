#include "app/ErrorReport.h"

#include "text/OperatorTexts.h"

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
        return WithClosingPeriod(std::string(text::kUnknownError));
    }
}

} // namespace app
