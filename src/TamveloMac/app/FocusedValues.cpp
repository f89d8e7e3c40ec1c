#include "TamveloMac/app/FocusedValues.h"

namespace tamvelo {

template <typename T>
void FocusedValues::publish(QPointer<T>& slot, T* value) {
    if (slot == value) return;
    if (slot) slot->disconnect(this);
    slot = value;
    // A destroyed value is gone from the menus at once.
    if (value) connect(value, &QObject::destroyed, this, &FocusedValues::changed);
    emit changed();
}

template <typename T>
void FocusedValues::withdraw(QPointer<T>& slot, T* value) {
    if (!value || slot != value) return;  // someone else published since
    publish<T>(slot, nullptr);
}

void FocusedValues::publishTabManager(BrowserTabManager* manager) { publish(m_tabManager, manager); }
void FocusedValues::withdrawTabManager(BrowserTabManager* manager) { withdraw(m_tabManager, manager); }
void FocusedValues::publishFileImporter(QObject* owner) { publish(m_fileImporter, owner); }
void FocusedValues::withdrawFileImporter(QObject* owner) { withdraw(m_fileImporter, owner); }
void FocusedValues::publishLibraryViewModel(QObject* viewModel) { publish(m_libraryViewModel, viewModel); }
void FocusedValues::withdrawLibraryViewModel(QObject* viewModel) { withdraw(m_libraryViewModel, viewModel); }

}  // namespace tamvelo
