#include "TamveloMac/library/LibraryViewModel.h"

namespace tamvelo {

LibraryViewModel::LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent)
    : QObject(parent) {
    m_lists = new LibraryLists(std::move(repositories), cache, this);
    m_detail = new PresentationDetail(*m_lists, this);
    m_webDecks = new LibraryWebDecks(*m_lists, *m_detail, this);
    m_folders = new LibraryFolders(*m_lists, *m_webDecks, this);
    m_scripts = new LibraryScripts(*m_lists, *m_detail, this);
}

LibraryViewModel::~LibraryViewModel() = default;

void LibraryViewModel::resetLibrary() {
    m_lists->resetLibrary();
    m_detail->reset();
    m_webDecks->reset();
}

}  // namespace tamvelo
