#include "Platform/Error.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tamvelo {

QString describeFailure(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return describeError(error);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString describeError(const std::exception& error) {
    if (const auto* described = dynamic_cast<const Error*>(&error)) return described->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString errorTypeName(const std::exception& error) { return unqualifiedTypeName(typeid(error).name()); }

QString unqualifiedTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    // Drop namespaces and enclosing classes, but not inside template arguments.
    const qsizetype templateStart = name.indexOf(u'<');
    const QString head = templateStart < 0 ? name : name.left(templateStart);
    const qsizetype lastScope = head.lastIndexOf(QStringLiteral("::"));
    return lastScope < 0 ? name : name.mid(lastScope + 2);
}

}  // namespace tamvelo
