#pragma once
// Why evaluating JavaScript in a page gave no value. The codes keep the web engine's own
// numbering, so that a thrown exception and an ended page process stay told apart wherever
// the error is reported.
#include "Platform/Error.h"

namespace tamvelo {

class ScriptEvaluationError final : public Error {
public:
    enum class Code {
        unknown = 1,
        webContentProcessTerminated = 2,  // the page's renderer ended (crashed or killed)
        webViewInvalidated = 3,           // the page went away before it answered
        javaScriptExceptionOccurred = 4,  // the script threw
    };

    ScriptEvaluationError(Code code, QString detail = {}) : m_code(code), m_detail(std::move(detail)) {}
    Code code() const { return m_code; }
    int codeValue() const { return int(m_code); }
    // The exception's message for a thrown script; page text, so never logged in the clear.
    const QString& detail() const { return m_detail; }
    QString localizedDescription() const override;

private:
    Code m_code;
    QString m_detail;
};

}  // namespace tamvelo
