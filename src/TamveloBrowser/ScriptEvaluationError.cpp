#include "TamveloBrowser/ScriptEvaluationError.h"

namespace tamvelo {

QString ScriptEvaluationError::localizedDescription() const {
    switch (m_code) {
    case Code::webContentProcessTerminated: return QStringLiteral("The web page's process ended.");
    case Code::webViewInvalidated: return QStringLiteral("The web view is no longer available.");
    case Code::javaScriptExceptionOccurred: return QStringLiteral("A JavaScript exception occurred.");
    case Code::unknown: break;
    }
    return QStringLiteral("The script could not be evaluated.");
}

}  // namespace tamvelo
