#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <optional>

struct stat;

namespace kadrel {

// A file's identity: which file it is (device, inode) and what it holds (size,
// modification and change times, in nanoseconds). A write changes it, and so
// does a rename or a link (the change time): a file written over or made
// again under the same inode is another file. The one identity the export's
// work file, its journal and the tidying of dead runs use.
struct IdArquivo {
    // What a run may have done to a journalled file since its identity was
    // taken: nothing, renamed it (a later change time), or still written it
    // (later sizes and times).
    enum class Desde { Nada, Nome, Escrita };

    qulonglong dispositivo = 0, no = 0;
    qlonglong tamanho = 0, modificacao = 0, mudanca = 0;
    Desde desde = Desde::Nada;
    // The digest (SHA-256) of the bytes the run wrote, when its journal gives one.
    QByteArray resumo{};

    // The same file holding the same (`desde` is no part of what it holds).
    bool operator==(const IdArquivo& o) const;
    // The file at `caminho` is this one: the whole identity, but for what
    // `desde` allows.
    bool Em(const QByteArray& caminho) const;
    // Em, and where that leaves a doubt (a renamed file's later change time:
    // a rename, or a write with its times put back) the bytes decide: the
    // file holds exactly the bytes `resumo` is the digest of. Without a
    // digest (an earlier version's journal) the doubt keeps the file.
    // `bloco`, when given, is asked before each block is read, with its size:
    // false stops the reading, and nothing is decided (none).
    std::optional<bool> EmComBytes(const QByteArray& caminho, const std::function<bool(qsizetype)>& bloco = {}) const;

    static IdArquivo De(const struct stat& st);
    // The regular file at `caminho` (no symlink followed); none for anything else.
    static std::optional<IdArquivo> DeArquivo(const QByteArray& caminho);
    static IdArquivo DeDescritor(int fd);
    // Whatever `caminho` names now, a link followed: for a descriptor's path
    // still naming its file.
    static std::optional<IdArquivo> DoNome(const QByteArray& caminho);
};

// The one "same file" test: the same device and inode, whatever it holds now.
bool MesmoArquivo(const IdArquivo& a, const IdArquivo& b);

} // namespace kadrel
