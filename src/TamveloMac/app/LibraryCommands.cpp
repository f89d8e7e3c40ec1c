#include "TamveloMac/app/LibraryCommands.h"

#include "TamveloMac/app/FocusedValues.h"

#include <QMetaProperty>

namespace tamvelo {

namespace {
// Sets a published flag to true; an object without that property is left alone rather than
// given a dynamic property nobody reads.
void raiseFlag(QObject* owner, const char* property) {
    if (!owner || owner->metaObject()->indexOfProperty(property) < 0) return;
    owner->setProperty(property, true);
}
}  // namespace

LibraryCommands::LibraryCommands(FocusedValues& values, QObject* parent) : QObject(parent), m_values(values) {
    connect(&m_values, &FocusedValues::changed, this, &LibraryCommands::changed);
}

bool LibraryCommands::canCreateFolder() const { return m_values.libraryViewModel() != nullptr; }

void LibraryCommands::importFile() { raiseFlag(m_values.fileImporter(), FocusedValues::fileImporterProperty); }

void LibraryCommands::newFolder() {
    QObject* viewModel = m_values.libraryViewModel();
    raiseFlag(viewModel ? viewModel->property(foldersAreaProperty).value<QObject*>() : nullptr, newFolderProperty);
}

}  // namespace tamvelo
