#pragma once
// Small helpers shared by every test program.
#include <QString>
#include <QTemporaryDir>
#include <ostream>

namespace tamvelo::test {

// A temporary folder that is removed when the test ends.
class ScratchDir {
public:
    ScratchDir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

}  // namespace tamvelo::test

// Table-driven tests name each case; this prints a case by its name, so test listings stay
// readable instead of showing the bytes of the parameter.
#define TAMVELO_PRINT_CASE_BY_NAME(Type) \
    [[maybe_unused]] inline void PrintTo(const Type& c, std::ostream* os) { *os << c.name; }
