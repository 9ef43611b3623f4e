// make_dbase <path>: makes the fresh, empty database that ships beside the terminal.
//
// The tables are built in "<path>.tmp" and only a complete file is renamed over <path>,
// so a failed run never leaves half a database where the terminal would find it.

#include "foundation/Errors.h"
#include "foundation/Schema.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: make_dbase <path>\n", stderr);
        return 1;
    }
    const QString path = QFile::decodeName(argv[1]);
    try {
        Schema_Criar_Arquivo(path);
    } catch (const Error& error) {
        std::fprintf(stderr, "make_dbase: %s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
