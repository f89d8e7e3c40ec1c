// Prints the system's preferred languages, one a line, as Qt reads them from the environment
// this program was started with. The language tests start it with a chosen LANG to see the
// list shapes that users of each system language really give the application.
#include <QLocale>

#include <cstdio>

int main() {
    for (const QString& tag : QLocale::system().uiLanguages()) std::printf("%s\n", qPrintable(tag));
    return 0;
}
