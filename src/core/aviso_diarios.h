#pragma once
// What a start's tidying keeps of dead runs (a journal that does not read, of
// another database, of an earlier version of the program) is told to the user
// once, in one message, with the files it holds: nothing of theirs is hidden.
#include <QList>
#include <QString>

namespace kadrel::arquivo_interno {

// A kept journal's files, read from it as data by a lenient reader: only the
// paths it names that are regular files now, for display, never acted on.
struct DiarioGuardado {
    QString diario;   // the journal's file name in the journal folder
    QByteArray marca; // what the journal is now (its identity): told once per journal
    struct Arquivo {
        QString caminho;
        QString nota;
    };
    QList<Arquivo> arquivos;
    // What the tidying did to the journal's other files (removed, put back), each with its note.
    QList<Arquivo> feitos;

    static DiarioGuardado Le(int fd, const QString& nome);
};

// Tells, in one box, the kept journals not told before, and remembers them
// (a mark per journal in the journal folder's "avisados", claimed before the
// box, so that two starts at once tell a journal once; the marks synced once);
// a journal this start did something to is told again. A mark whose journal
// is gone goes. Nothing is thrown but the program's end.
void AvisaGuardados(const QList<DiarioGuardado>& guardados);

// The box's text: the files, each once however many journals name it, at
// most a screenful, the rest counted.
QString TextoGuardados(const QList<DiarioGuardado>& guardados);

} // namespace kadrel::arquivo_interno
