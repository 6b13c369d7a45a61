#include "core/arquivo_exportacao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/ado.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
// A file's identity: which file it is (device, inode) and what it holds (size,
// modification and change times, in nanoseconds). A write changes it, and so
// does a rename or a link (the change time): a file written over or made
// again under the same inode is another file.
struct IdArquivo {
    qulonglong dispositivo = 0, no = 0;
    qlonglong tamanho = 0, modificacao = 0, mudanca = 0;
    bool operator==(const IdArquivo&) const = default;
    bool mesmoNo(const IdArquivo& o) const { return dispositivo == o.dispositivo && no == o.no; }

    static IdArquivo De(const struct stat& st)
    {
        const auto ns = [](const timespec& t) { return qlonglong(t.tv_sec) * 1000000000LL + t.tv_nsec; };
        return {qulonglong(st.st_dev), qulonglong(st.st_ino), qlonglong(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
    }
};

// The identity of the regular file at `caminho` (no symlink followed).
std::optional<IdArquivo> idDe(const QByteArray& caminho)
{
    struct stat st {};
    if (::lstat(caminho.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return IdArquivo::De(st);
}

IdArquivo idDe(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return IdArquivo::De(st);
}
} // namespace

struct ArquivoExportacao::Identidade : IdArquivo {};

namespace {
[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo, Causa causa, const QString& nome)
{
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo), causa,
               {QDir::toNativeSeparators(nome)});
}

// `numeroErrno`: errno right after the failing call (0 when it did not touch the disk).
[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo, int numeroErrno = 0)
{
    // What the user sees first is what stands in the way: a folder at the
    // file's name, or the file's folder gone during the run.
    if (numeroErrno == EISDIR || QFileInfo(caminho).isDir())
        falhaArquivo(caminho, motivo, Causa::CaminhoEPasta, caminho);
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (numeroErrno == ENOENT && !QFileInfo(pasta).isDir())
        falhaArquivo(caminho, motivo, Causa::PastaRemovida, pasta);
    if (numeroErrno == EWOULDBLOCK)
        falhaArquivo(caminho, motivo, Causa::TravaRecusada, pasta);
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo),
               CausaDeFalhaEmArquivo(numeroErrno, caminho));
}

QString motivoSistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// The nearest path at or above `pasta` that exists and is not a folder; empty when none.
QString arquivoNoCaminho(const QString& pasta)
{
    for (QFileInfo info(QDir::cleanPath(QDir(pasta).absolutePath()));;) {
        if (info.exists())
            return info.isDir() ? QString() : info.absoluteFilePath();
        const QString acima = info.absolutePath();
        if (acima == info.absoluteFilePath())
            return {};
        info = QFileInfo(acima);
    }
}

// The names a run's files take beside the final one: its work file (after an
// exchange of names, the older file waiting for the confirmation), the older
// file put aside where names cannot be exchanged, and the mark that says a
// confirmation is pending (it holds the new file's inode number).
const QString SufixoTrabalho = QStringLiteral(".parcial");
const QString SufixoAnterior = QStringLiteral(".ant");
const QString SufixoPendente = QStringLiteral(".pend");

// A file's identity by its open descriptor and by its path: equal while the path names that file.
bool mesmoArquivo(int fd, const QByteArray& caminho)
{
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(caminho.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where flock is refused outright (NFS without its lock daemon, some FUSE
// mounts) a run goes on without it: only another holder's lock counts.
bool trancaRecusada(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Only a regular file is opened: a pipe, a device, a folder or a symlink
// under the name is left alone (opening a pipe would wait for ever).
int abreRegular(const QByteArray& caminho, int modo)
{
    struct stat antes {
    }, depois{};
    if (::lstat(caminho.constData(), &antes) != 0 || !S_ISREG(antes.st_mode))
        return -1;
    const int fd = ::open(caminho.constData(), modo | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &depois) != 0 || !S_ISREG(depois.st_mode) || depois.st_dev != antes.st_dev
        || depois.st_ino != antes.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A file made in `pasta` without a name (O_TMPFILE): a run killed before it
// names the file leaves nothing. -1 with errno; EOPNOTSUPP, EISDIR or EINVAL
// (semNomeRecusado) when the file system cannot, and the file is then made
// under its name.
int criaSemNome(const QString& pasta, int modo)
{
    return ::open(QFile::encodeName(pasta).constData(), O_TMPFILE | modo | O_CLOEXEC, 0666);
}

bool semNomeRecusado(int numero)
{
    return numero == EOPNOTSUPP || numero == EISDIR || numero == EINVAL;
}

// Gives a file made without a name the name `para`, never replacing one
// (false with errno EEXIST when it is taken).
bool nomeia(int fd, const QByteArray& para)
{
    if (::linkat(fd, "", AT_FDCWD, para.constData(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const QByteArray proprio = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, proprio.constData(), AT_FDCWD, para.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// A folder's entries on the disk; a file system that cannot sync a folder (EINVAL) has nothing to do.
bool sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

QByteArray lePequeno(const char* caminho)
{
    QFile f(QString::fromLatin1(caminho));
    return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}

QByteArray idBoot()
{
    return lePequeno("/proc/sys/kernel/random/boot_id");
}

// A process's start time (clock ticks after boot), field 22 of its stat.
QByteArray inicioProcesso(qint64 pid)
{
    const QByteArray stat = lePequeno(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    const qsizetype fim = stat.lastIndexOf(')');
    if (fim < 0)
        return {};
    const QList<QByteArray> campos = stat.mid(fim + 2).split(' ');
    return campos.size() > 19 ? campos.at(19) : QByteArray();
}

// The open database as the journal names it: its engine and what its server
// says it is, or where the engine has no server, the keys of its connection
// that say where it is (a database file by its canonical path), so that
// another copy or a later start, whatever else its connection says, knows it;
// never the password. Empty when it cannot be told. A query that fails would
// spoil an open transaction: the run asks before its own.
QString bancoAtual()
{
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (conexao.State() != ado::adStateOpen || !conexao.motor())
        return {};
    if (const QString consulta = dialeto::ConsultaIdentidadeBanco(*conexao.motor()); !consulta.isEmpty()) {
        try {
            ado::Recordset rs = conexao.Execute(consulta);
            const QString nome = rs.Eof() ? QString() : rs.Fields(0).Value().toString();
            return nome.isEmpty() ? QString() : QString::number(int(*conexao.motor())) + u";servidor="_s + nome;
        } catch (const ProgramaEncerrado&) {
            throw;
        } catch (...) {
            return {};
        }
    }
    QMap<QString, QString> chaves;
    for (const QString& parte : conexao.ConnectionString.split(u';', Qt::SkipEmptyParts))
        chaves.insert(parte.section(u'=', 0, 0).trimmed().toLower(), parte.section(u'=', 1).trimmed());
    QStringList partes{QString::number(int(*conexao.motor()))};
    for (const QString& chave :
         {u"data source"_s, u"dsn"_s, u"initial catalog"_s, u"database"_s, u"server"_s, u"host"_s, u"port"_s}) {
        QString valor = chaves.value(chave);
        if (chave == u"data source"_s && QFileInfo(valor).isFile())
            valor = QFileInfo(valor).canonicalFilePath();
        partes << chave + u'=' + valor;
    }
    return partes.join(u';');
}

QByteArray cod(const QString& texto)
{
    return QFile::encodeName(texto).toPercentEncoding();
}
QString decod(const QByteArray& campo)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(campo));
}

// The tables a lock's rows go to: the columns that find a row, of their
// kinds, and what a row of a lock holds. The journal names a table and the
// key's values; the statement that asks is built from here alone.
enum class TipoChave { Numero, Data };
struct TabelaBloqueio {
    QString nome;
    QList<std::pair<QString, TipoChave>> chaves;
    QString travada;
};

const QList<TabelaBloqueio>& tabelasBloqueio()
{
    static const QList<TabelaBloqueio> tabelas{
        {u"CTB_CONTROLE_EXPORTACAO"_s,
         {{u"CD_EMP"_s, TipoChave::Numero}, {u"CD_FILIAL"_s, TipoChave::Numero}, {u"DT_EXPORT"_s, TipoChave::Data}},
         u"LIBERADO = 'N'"_s},
    };
    return tabelas;
}

const TabelaBloqueio* tabelaBloqueio(const QString& nome)
{
    for (const TabelaBloqueio& t : tabelasBloqueio())
        if (t.nome == nome)
            return &t;
    return nullptr;
}

// A key's value as the journal writes it (digits, an ISO date) and back;
// an invalid QVariant when it is not of the column's kind.
QByteArray valorNoDiario(const QVariant& valor, TipoChave tipo)
{
    if (tipo == TipoChave::Data) {
        const QDate data = valor.toDate();
        return data.isValid() ? data.toString(Qt::ISODate).toLatin1() : QByteArray();
    }
    bool ok = false;
    const qlonglong numero = valor.toLongLong(&ok);
    return ok ? QByteArray::number(numero) : QByteArray();
}

QVariant valorDoDiario(const QByteArray& campo, TipoChave tipo)
{
    if (tipo == TipoChave::Data) {
        const QDate data = QDate::fromString(QString::fromLatin1(campo), Qt::ISODate);
        return data.isValid() && data.toString(Qt::ISODate).toLatin1() == campo ? QVariant(data) : QVariant();
    }
    bool ok = false;
    const qlonglong numero = campo.toLongLong(&ok);
    return ok && QByteArray::number(numero) == campo ? QVariant(numero) : QVariant();
}

// A lock row read back from a journal: a table the program knows, a value of each key column's kind.
struct LinhaBloqueio {
    const TabelaBloqueio* tabela = nullptr;
    QVariantList valores;

    static std::optional<LinhaBloqueio> Le(const QList<QByteArray>& campos)
    {
        LinhaBloqueio l;
        l.tabela = tabelaBloqueio(QString::fromLatin1(campos.value(1)));
        if (!l.tabela || campos.size() != 2 + l.tabela->chaves.size())
            return std::nullopt;
        for (qsizetype i = 0; i < l.tabela->chaves.size(); ++i) {
            const QVariant valor = valorDoDiario(campos[2 + i], l.tabela->chaves[i].second);
            if (!valor.isValid())
                return std::nullopt;
            l.valores << valor;
        }
        return l;
    }

    // The count of the rows of the lock: every value quoted as text, a date
    // as the program writes it.
    QString Consulta() const
    {
        QString sql = u"SELECT COUNT(*) FROM "_s + tabela->nome + u" WHERE "_s + tabela->travada;
        for (qsizetype i = 0; i < valores.size(); ++i)
            sql += u" AND "_s + tabela->chaves[i].first + u" = "_s
                + (tabela->chaves[i].second == TipoChave::Data ? FormataDataBanco(valores[i])
                                                               : dialeto::TextoSql(valores[i].toString()));
        return sql;
    }
};

QString pastaDiario()
{
    return QDir(PastaPrograma()).filePath(QStringLiteral("exportacoes-em-curso"));
}

const QString SufixoDiario = QStringLiteral(".diario");

bool perguntaSubstituir(const QString& caminhoFinal)
{
    return MsgPergunta(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(caminhoFinal)
                       + QStringLiteral(" já existe. Deseja substituí-lo?"), 1)
        == respostas::Sim;
}

// Gives the work file the final name only when no file holds it, in one step,
// so nothing that appears there meanwhile is replaced; where the file system
// lacks that rename, a hard link then the work name's removal does the same.
// Where it has no links either (FAT, exFAT) the name is taken when it is seen
// free: a file another program makes under it between the look and the rename
// is replaced. False with errno EEXIST when the name is taken.
bool renomeiaSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(de.constData(), para.constData()) == 0) {
        ::unlink(de.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat st {};
    if (::lstat(para.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(de.constData(), para.constData()) == 0;
}
} // namespace

// One run's journal: a file of its own in the program folder, held under an
// advisory lock while the run lives (where the file system grants one), that
// names every file the run makes before it exists and gives its identity right
// after. Lines: "K pid boot start", "F final", "N kind path" (kinds: T work
// file, M mark under its own name, P mark in place, A the older file put
// aside), "I kind identity" (of the last entry of that kind), "O identity"
// (the older file the run replaces), "B database", "S key" (the session's
// lock), "L table value..." (the lock's rows: a lock table and its key's
// values), "P" (the names may move now). An identity is "device inode size
// mtime ctime", then "+" while the run still writes that file or "~" when the
// run is about to rename it; after each rename a line gives the identity the
// file then has.
struct ArquivoExportacao::Diario {
    QString caminho;
    int fd = -1;

    ~Diario() { Fecha(); }

    // Error 75 naming the journal when it cannot be written: nothing of the run exists yet.
    static std::unique_ptr<Diario> Cria(const QString& caminhoFinal)
    {
        auto d = std::make_unique<Diario>();
        const QString pasta = pastaDiario();
        errno = 0;
        if (!QDir().mkpath(pasta)) {
            // The program's own folder: the message names it and what stands in its way.
            const QString motivo = motivoSistema(errno ? errno : EACCES);
            throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
                       QStringLiteral("Path/File access error: %1 (%2)").arg(pasta, motivo), Causa::PastaDiario,
                       {QDir::toNativeSeparators(pasta), QDir::toNativeSeparators(arquivoNoCaminho(pasta)), motivo});
        }
        for (int tentativa = 0; d->fd < 0 && tentativa < 100; ++tentativa) {
            d->caminho = QDir(pasta).filePath(QString::number(::getpid()) + u'.'
                                              + QString::number(QRandomGenerator::global()->generate(), 36)
                                              + SufixoDiario);
            d->fd = ::open(QFile::encodeName(d->caminho).constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (d->fd < 0 && errno != EEXIST)
                break;
        }
        if (d->fd < 0) {
            const int numero = errno;
            const QString caminho = d->caminho;
            d->caminho.clear();
            falhaArquivo(caminho, motivoSistema(numero), numero);
        }
        (void)trancaRecusada(d->fd);
        const QByteArray boot = idBoot();
        const QByteArray inicio = inicioProcesso(::getpid());
        d->Anota("K " + QByteArray::number(::getpid()) + ' ' + (boot.isEmpty() ? "-" : boot) + ' '
                     + (inicio.isEmpty() ? "-" : inicio) + "\nF " + cod(caminhoFinal),
                 true);
        return d;
    }

    // Appends a line, on the disk before the step it announces.
    void Anota(const QByteArray& linha, bool comPasta = false)
    {
        const QByteArray texto = linha + '\n';
        if (::write(fd, texto.constData(), size_t(texto.size())) != texto.size() || ::fsync(fd) != 0
            || (comPasta && !sincronizaPasta(pastaDiario()))) {
            const int numero = errno ? errno : EIO;
            falhaArquivo(caminho, motivoSistema(numero), numero);
        }
    }
    void Entra(char tipo, const QString& arquivo) { Anota(QByteArray("N ") + tipo + ' ' + cod(arquivo)); }
    void Identifica(char tipo, const IdArquivo& id, const char* muda = "")
    {
        Anota(QByteArray("I ") + tipo + ' ' + Texto(id, muda));
    }
    void Anterior(const IdArquivo& id, const char* muda = "") { Anota("O " + Texto(id, muda)); }
    static QByteArray Texto(const IdArquivo& id, const char* muda)
    {
        QByteArray t = QByteArray::number(id.dispositivo) + ' ' + QByteArray::number(id.no) + ' '
            + QByteArray::number(id.tamanho) + ' ' + QByteArray::number(id.modificacao) + ' '
            + QByteArray::number(id.mudanca);
        return *muda ? t + ' ' + muda : t;
    }
    void Fecha()
    {
        if (fd < 0)
            return;
        ::unlink(QFile::encodeName(caminho).constData());
        ::close(fd);
        fd = -1;
    }
};

namespace {
// A journalled identity and what its run may have done to the file since.
struct IdDiario {
    enum class Desde { Nada, Nome, Escrita };
    IdArquivo id;
    Desde desde = Desde::Nada;

    // The file at `caminho` is the one journalled: the whole identity, but
    // for a later change time when its run was about to rename it, and for
    // later sizes and times when its run was still writing it.
    bool Em(const QByteArray& caminho) const
    {
        const auto agora = idDe(caminho);
        if (!agora || !agora->mesmoNo(id))
            return false;
        switch (desde) {
        case Desde::Nada: return *agora == id;
        case Desde::Nome:
            return agora->tamanho == id.tamanho && agora->modificacao == id.modificacao && agora->mudanca >= id.mudanca;
        case Desde::Escrita:
            return agora->tamanho >= id.tamanho && agora->modificacao >= id.modificacao && agora->mudanca >= id.mudanca;
        }
        return false;
    }
};

// A dead run's journal, read back.
struct Registro {
    struct Entrada {
        char tipo;
        QByteArray caminho;
        std::optional<IdDiario> id;
    };
    qint64 pid = 0;
    QByteArray boot, inicio;
    QString final;
    QList<Entrada> entradas;
    std::optional<IdDiario> anterior;
    QString banco;
    qint64 sessao = 0;
    QList<LinhaBloqueio> linhas;
    bool pendente = false;

    // A name a run makes for an entry of that kind: in the final name's folder,
    // "<final name>.<7 letters or digits>" and the kind's suffix. Nothing else
    // (another folder, "..", another shape) is ever acted on.
    bool NomeDaExecucao(char tipo, const QByteArray& caminho) const
    {
        const QString nome = QFile::decodeName(caminho);
        const QFileInfo info(nome);
        const QFileInfo deFinal(final);
        if (!info.isAbsolute() || QDir::cleanPath(nome) != nome || info.path() != deFinal.path()
            || !info.fileName().startsWith(deFinal.fileName()))
            return false;
        const QString sufixo = tipo == 'T' ? SufixoTrabalho
            : tipo == 'M'                  ? SufixoPendente + u".novo"_s
            : tipo == 'P'                  ? SufixoPendente
                                           : SufixoAnterior;
        static const QRegularExpression forma(u"^\\.[0-9A-Za-z]{7}$"_s);
        const QString resto = info.fileName().mid(deFinal.fileName().size());
        return resto.endsWith(sufixo) && forma.match(resto.chopped(sufixo.size())).hasMatch();
    }

    static std::optional<Registro> Le(int fd)
    {
        QByteArray texto;
        char bloco[4096];
        for (ssize_t lidos; (lidos = ::pread(fd, bloco, sizeof bloco, texto.size())) > 0;) {
            texto.append(bloco, lidos);
            if (texto.size() > (1 << 20))
                return std::nullopt;
        }
        Registro r;
        const auto idDeCampos = [](const QList<QByteArray>& c, int i) -> std::optional<IdDiario> {
            bool ok[5] = {};
            IdDiario d{{c.value(i).toULongLong(&ok[0]), c.value(i + 1).toULongLong(&ok[1]),
                        c.value(i + 2).toLongLong(&ok[2]), c.value(i + 3).toLongLong(&ok[3]),
                        c.value(i + 4).toLongLong(&ok[4])}};
            const QByteArray muda = c.value(i + 5);
            d.desde = muda == "~" ? IdDiario::Desde::Nome
                : muda == "+"     ? IdDiario::Desde::Escrita
                                  : IdDiario::Desde::Nada;
            if (!muda.isEmpty() && d.desde == IdDiario::Desde::Nada)
                return std::nullopt;
            return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ? std::optional(d)
                                                                                       : std::nullopt;
        };
        // Every line reads, or the journal is no run's: it is left as it is.
        bool cabecalho = false;
        QList<QByteArray> linhas = texto.split('\n');
        if (linhas.last().isEmpty())
            linhas.removeLast();
        for (const QByteArray& linha : std::as_const(linhas)) {
            const QList<QByteArray> c = linha.split(' ');
            const QByteArray tipo = c.value(0);
            if (tipo == "K" && c.size() == 4 && !cabecalho) {
                bool ok = false;
                r.pid = c[1].toLongLong(&ok);
                if (!ok)
                    return std::nullopt;
                r.boot = c[2];
                r.inicio = c[3];
                cabecalho = true;
            } else if (tipo == "F" && c.size() == 2 && r.final.isEmpty()) {
                r.final = decod(c[1]);
                const QFileInfo info(r.final);
                if (!info.isAbsolute() || QDir::cleanPath(r.final) != r.final || info.fileName().isEmpty()
                    || info.fileName() == u".."_s || info.fileName() == u"."_s)
                    return std::nullopt;
            } else if (tipo == "N" && c.size() == 3 && c[1].size() == 1 && QByteArray("TMPA").contains(c[1][0])
                       && !r.final.isEmpty()) {
                r.entradas.append({c[1][0], QByteArray::fromPercentEncoding(c[2]), std::nullopt});
                if (!r.NomeDaExecucao(c[1][0], r.entradas.last().caminho))
                    return std::nullopt;
            } else if (tipo == "I" && (c.size() == 7 || c.size() == 8) && c[1].size() == 1) {
                // The latest identity of the latest entry of that kind.
                auto e = std::find_if(r.entradas.rbegin(), r.entradas.rend(),
                                      [&](const Entrada& x) { return x.tipo == c[1][0]; });
                if (e == r.entradas.rend())
                    return std::nullopt;
                e->id = idDeCampos(c, 2);
                if (!e->id)
                    return std::nullopt;
            } else if (tipo == "O" && (c.size() == 6 || c.size() == 7)) {
                r.anterior = idDeCampos(c, 1);
                if (!r.anterior)
                    return std::nullopt;
            } else if (tipo == "B" && c.size() == 2) {
                r.banco = decod(c[1]);
                r.sessao = 0;
                r.linhas.clear();
            } else if (tipo == "S" && c.size() == 2) {
                bool ok = false;
                r.sessao = c[1].toLongLong(&ok);
                if (!ok || r.sessao == 0)
                    return std::nullopt;
            } else if (tipo == "L") {
                const auto l = LinhaBloqueio::Le(c);
                if (!l)
                    return std::nullopt;
                r.linhas.append(*l);
            } else if (tipo == "P" && c.size() == 1) {
                r.pendente = true;
            } else {
                return std::nullopt;
            }
        }
        if (!cabecalho || r.final.isEmpty())
            return std::nullopt;
        return r;
    }

    // Alive: its journal's lock held, or (where flock is refused) its process
    // still the one that wrote the journal.
    bool Vivo(int fd) const
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return false;
        if (errno == EWOULDBLOCK)
            return true;
        return boot == idBoot() && inicio != "-" && inicioProcesso(pid) == inicio;
    }
};

enum class Decisao { Manter, Desfazer, Adiar };

// Whether the lock's commit held: every row of the lock stands. A row that
// was already locked reads as held, and the file then agrees with it either
// way. While the dead run's session holds its lock on the server, its COMMIT
// may still land: nothing is decided until the lock can be taken.
Decisao consultaBanco(const Registro& r)
{
    if (!r.pendente || r.linhas.isEmpty())
        return Decisao::Desfazer;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    // A failed statement would spoil a transaction another work holds.
    if (conexao.State() != ado::adStateOpen || !conexao.motor() || conexao.NivelTransacao() > 0)
        return Decisao::Adiar;
    const dialeto::Motor motor = *conexao.motor();
    if (r.banco.isEmpty() || r.banco != bancoAtual())
        return Decisao::Adiar;
    const QString toma = dialeto::TomaTrancaSessao(motor, r.sessao);
    if (!toma.isEmpty() && r.sessao == 0)
        return Decisao::Adiar;
    bool tomada = false;
    try {
        if (!toma.isEmpty()) {
            ado::Recordset rs = conexao.Execute(toma);
            tomada = !rs.Eof() && rs.Fields(0).Value().toLongLong() == 1;
            if (!tomada)
                return Decisao::Adiar;
        }
        Decisao decisao = Decisao::Manter;
        for (const LinhaBloqueio& linha : r.linhas) {
            ado::Recordset rs = conexao.Execute(linha.Consulta());
            if (rs.Eof() || rs.Fields(0).Value().toLongLong() < 1) {
                decisao = Decisao::Desfazer;
                break;
            }
        }
        if (tomada)
            conexao.Execute(dialeto::SoltaTrancaSessao(motor, r.sessao));
        return decisao;
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        if (tomada)
            PassaPorCima([&] { conexao.Execute(dialeto::SoltaTrancaSessao(motor, r.sessao)); });
        return Decisao::Adiar;
    }
}

// Puts right, from its journal alone, what a dead run left: only a
// journalled path whose identity still matches is renamed or removed.
bool arrumaRegistro(const Registro& r)
{
    const Decisao decisao = consultaBanco(r);
    if (decisao == Decisao::Adiar)
        return false;
    const QByteArray final = QFile::encodeName(r.final);
    std::optional<IdDiario> novo;
    QList<QByteArray> marcas, antigos;
    QByteArray trabalho;
    for (const auto& e : r.entradas) {
        if (!e.id)
            continue;
        if (e.tipo == 'T') {
            novo = e.id;
            trabalho = e.caminho;
        } else if (e.tipo == 'M' || e.tipo == 'P') {
            if (e.id->Em(e.caminho))
                marcas << e.caminho;
        } else if (e.tipo == 'A' && r.anterior && e.id->id.mesmoNo(r.anterior->id)) {
            antigos << e.caminho;
        }
    }
    if (!trabalho.isEmpty() && r.anterior)
        antigos.prepend(trabalho); // after an exchange of names, the older file is at the work name
    // Whole identities: a file the user wrote over or made again since is theirs.
    const auto anteriorEm = [&](const QByteArray& caminho) { return r.anterior && r.anterior->Em(caminho); };
    const bool novoNoFinal = novo && novo->Em(final);
    if (r.pendente && decisao == Decisao::Manter) {
        for (const QByteArray& caminho : antigos)
            if (anteriorEm(caminho))
                ::unlink(caminho.constData());
    } else if (r.pendente) {
        const QByteArray* volta = nullptr;
        for (const QByteArray& caminho : antigos)
            if (!volta && anteriorEm(caminho))
                volta = &caminho;
        if (novoNoFinal) {
            if (!volta || ::rename(volta->constData(), final.constData()) != 0)
                ::unlink(final.constData());
        } else if (volta && !idDe(final)) {
            struct stat st {};
            if (::lstat(final.constData(), &st) != 0)
                ::rename(volta->constData(), final.constData());
        }
    }
    if (!trabalho.isEmpty() && novo && novo->Em(trabalho))
        ::unlink(trabalho.constData());
    for (const QByteArray& marca : marcas)
        ::unlink(marca.constData());
    sincronizaPasta(QFileInfo(r.final).absolutePath());
    return true;
}

void arrumaDiario(const QString& pasta)
{
    const QString diario = pastaDiario();
    const QString alvo = pasta.isEmpty() ? QString() : QDir::cleanPath(QDir(pasta).absolutePath());
    for (const QString& nome : QDir(diario).entryList({u"*"_s + SufixoDiario}, QDir::Files | QDir::Hidden)) {
        const QByteArray caminho = QFile::encodeName(QDir(diario).filePath(nome));
        const int fd = abreRegular(caminho, O_RDWR);
        if (fd < 0)
            continue;
        const auto r = Registro::Le(fd);
        if (r && (alvo.isEmpty() || QDir::cleanPath(QFileInfo(r->final).absolutePath()) == alvo) && !r->Vivo(fd)
            && mesmoArquivo(fd, caminho) && arrumaRegistro(*r))
            ::unlink(caminho.constData());
        ::close(fd);
    }
}
} // namespace

void ArquivoExportacao::Arruma()
{
    arrumaDiario({});
}

void ArquivoExportacao::ArrumaPasta(const QString& pasta)
{
    arrumaDiario(pasta);
}

void ArquivoExportacao::AnotaBloqueio(const QString& tabela, const QVariantList& chaves)
{
    const TabelaBloqueio* t = tabelaBloqueio(tabela);
    QByteArray linha = "L " + tabela.toLatin1();
    for (qsizetype i = 0; t && i < chaves.size() && i < t->chaves.size(); ++i) {
        const QByteArray valor = valorNoDiario(chaves[i], t->chaves[i].second);
        if (valor.isEmpty())
            t = nullptr;
        linha += ' ' + valor;
    }
    if (!t || chaves.size() != t->chaves.size())
        falhaArquivo(final_, u"lock row of an unknown table or key: "_s + tabela);
    bloqueios_.append(linha);
}

void ArquivoExportacao::TrancaSessao()
{
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (sessao_ != 0 || conexao.State() != ado::adStateOpen || !conexao.motor())
        return;
    banco_ = bancoAtual();
    // A key of the run's own: a positive number no other run draws.
    for (int tentativa = 0; sessao_ == 0 && tentativa < 10; ++tentativa) {
        const qint64 chave = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
        const QString toma = dialeto::TomaTrancaSessao(*conexao.motor(), chave);
        if (toma.isEmpty())
            return;
        ado::Recordset rs = conexao.Execute(toma);
        if (!rs.Eof() && rs.Fields(0).Value().toLongLong() == 1)
            sessao_ = chave;
    }
    if (sessao_ == 0)
        throw Erro(erros::BancoDados, u"Erro banco de dados"_s, u"Lock of the export's session not taken"_s);
}

void ArquivoExportacao::soltaSessao()
{
    const qint64 chave = std::exchange(sessao_, 0);
    banco_.clear();
    if (chave == 0 || !EstadoDoCore().ConexaoBanco)
        return;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (conexao.State() != ado::adStateOpen || !conexao.motor())
        return;
    // A lock not given back goes with the session.
    PassaPorCima([&] { conexao.Execute(dialeto::SoltaTrancaSessao(*conexao.motor(), chave)); });
}

void ArquivoExportacao::PontoDeParada(const char* passo)
{
    // "step" ends the process there; "step:pausa" stops it there (SIGSTOP),
    // alive, for another copy to meet it.
    static const QByteArray alvo = qgetenv("KADREL_PARA_EM");
    if (alvo.isEmpty() || !alvo.startsWith(passo))
        return;
    if (alvo == passo)
        ::raise(SIGKILL);
    else if (alvo.mid(qsizetype(std::strlen(passo))) == ":pausa")
        ::raise(SIGSTOP);
}

ArquivoExportacao::ArquivoExportacao() = default;

ArquivoExportacao::~ArquivoExportacao() { Descarta(); }

void CriaPasta(const QString& pasta)
{
    if (QFileInfo(pasta).isDir())
        return;
    if (const QString arquivo = arquivoNoCaminho(pasta); !arquivo.isEmpty())
        falhaArquivo(pasta, QStringLiteral("Not a directory: %1").arg(arquivo), Causa::NaoEPasta, arquivo);
    errno = 0;
    if (!QDir().mkpath(pasta)) {
        const int numero = errno;
        falhaArquivo(pasta, numero ? motivoSistema(numero) : QStringLiteral("mkpath failed"), Causa::PastaNaoCriada,
                     pasta);
    }
}

bool ArquivoExportacao::PodeSubstituir(const QString& caminhoFinal)
{
    // A folder, a link or a pipe under the name is no file to replace: opening says so.
    struct stat st {};
    if (::lstat(QFile::encodeName(caminhoFinal).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    return perguntaSubstituir(caminhoFinal);
}

void ArquivoExportacao::Abre(const QString& caminhoFinal)
{
    Descarta();
    final_ = caminhoFinal;
    const QFileInfo info(caminhoFinal);
    CriaPasta(info.absolutePath());
    if (info.isDir())
        falhaArquivo(caminhoFinal, QStringLiteral("Is a directory"), Causa::CaminhoEPasta, caminhoFinal);
    recusaNaoArquivo();
    ArrumaPasta(info.absolutePath());
    existente_.reset();
    if (auto id = idDe(QFile::encodeName(caminhoFinal)))
        existente_ = std::make_unique<Identidade>(Identidade{*id});
    sincronizado_ = false;
    // The journal first: an export whose files could not be told from the user's is not made.
    diario_ = Diario::Cria(info.absoluteFilePath());
    // The work file stands beside the final one so that the rename is one
    // step; its name is new, so no other run's is ever taken. Where the file
    // system allows, it is made without a name, locked, and named only once
    // the journal holds its identity; elsewhere it is made under its name
    // (O_EXCL) and a name entered in the journal but never given an identity
    // is never acted on. Its lock says the run is alive to other copies; a
    // file of this run that cannot be locked goes at once.
    int fd = -1;
    int numero = 0;
    bool semNome = true;
    QString nome;
    try {
        for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
            nome = info.absoluteFilePath() + u'.'
                + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, u'0') + SufixoTrabalho;
            const QByteArray local = QFile::encodeName(nome);
            if (semNome) {
                fd = criaSemNome(info.absolutePath(), O_WRONLY);
                semNome = fd >= 0 || !semNomeRecusado(errno);
            }
            if (semNome) {
                numero = errno;
                if (fd < 0)
                    break;
                PontoDeParada("depois-criacao");
                if (trancaRecusada(fd)) {
                    numero = EWOULDBLOCK;
                } else {
                    diario_->Entra('T', nome);
                    diario_->Identifica('T', idDe(fd), "+");
                    if (nomeia(fd, local))
                        break;
                    numero = errno;
                    // No way to name it (no /proc): made under its name instead.
                    semNome = numero == EEXIST;
                }
                ::close(fd);
                fd = -1;
                continue;
            }
            diario_->Entra('T', nome);
            fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            numero = errno;
            if (fd < 0 && numero != EEXIST)
                break;
            if (fd < 0)
                continue;
            PontoDeParada("depois-criacao");
            numero = !mesmoArquivo(fd, local) ? EEXIST : trancaRecusada(fd) ? EWOULDBLOCK : 0;
            if (numero == 0) {
                trabalho_ = nome;
                diario_->Identifica('T', idDe(fd), "+");
                break;
            }
            // Made by this run (O_EXCL) and still under its name: no other run's.
            if (numero == EWOULDBLOCK)
                ::unlink(local.constData());
            ::close(fd);
            fd = -1;
        }
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        Descarta();
        throw;
    }
    if (fd < 0) {
        diario_.reset();
        falhaArquivo(caminhoFinal, motivoSistema(numero), numero);
    }
    trabalho_ = nome;
    arquivo_ = std::make_unique<QFile>();
    if (!arquivo_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        const QString motivo = arquivo_->errorString();
        Descarta();
        falhaArquivo(caminhoFinal, motivo);
    }
    // A program that ends during the run (Abortar) leaves no work file behind.
    limpeza_ = AoEncerrar([this] { Descarta(); });
    // While the work file is open a run is under way: a failed read ends it.
    IniciaExecucao();
}

bool ArquivoExportacao::Aberto() const { return arquivo_ && arquivo_->isOpen(); }

void ArquivoExportacao::Escreve(const QByteArray& bytes)
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    errno = 0;
    if (arquivo_->write(bytes) != bytes.size())
        falhaArquivo(final_, arquivo_->errorString(), errno);
}

void ArquivoExportacao::Escreve(const QString& texto) { Escreve(ParaWindows1252(texto)); }

bool ArquivoExportacao::Conclui()
{
    return Conclui({});
}

bool ArquivoExportacao::Conclui(const std::function<void()>& confirma)
{
    return daNome(confirma, true) == Passo::Feito;
}

bool ArquivoExportacao::PerguntaAntes()
{
    sincroniza();
    recusaNaoArquivo();
    const auto agora = idDe(QFile::encodeName(final_));
    if (!agora || (existente_ && *agora == *existente_))
        return true;
    if (!perguntaSubstituir(final_)) {
        Descarta();
        return false;
    }
    existente_ = std::make_unique<Identidade>(Identidade{*agora});
    return true;
}

ArquivoExportacao::Fim ArquivoExportacao::ConcluiSemPerguntar(const std::function<void()>& confirma)
{
    return daNome(confirma, false) == Passo::Feito ? Fim::Concluido : Fim::NomeMudou;
}

void ArquivoExportacao::sincroniza()
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    if (sincronizado_)
        return;
    // Every byte on the disk before the file takes its name.
    errno = 0;
    if (!arquivo_->flush()) {
        const int numero = errno;
        const QString motivo = arquivo_->errorString();
        Descarta();
        falhaArquivo(final_, motivo, numero);
    }
    if (::fsync(arquivo_->handle()) != 0) {
        const int numero = errno;
        Descarta();
        falhaArquivo(final_, motivoSistema(numero), numero);
    }
    // Written whole: from here on only its name moves.
    try {
        diario_->Identifica('T', idDe(arquivo_->handle()), "~");
    } catch (...) {
        Descarta();
        throw;
    }
    sincronizado_ = true;
}

// The mark of a pending confirmation. It is made without a name, or under a
// name of its own, locked, then named in place without replacing, so no other
// copy ever sees it unlocked. Before any name moves the journal holds the
// lock's rows and the database they go to: the commit decides which file stands.
void ArquivoExportacao::marcaPendente()
{
    const QString base = trabalho_.chopped(SufixoTrabalho.size());
    const QString provisoria = base + SufixoPendente + u".novo"_s;
    const QString emLugar = base + SufixoPendente;
    const auto falha = [&](int numero) {
        largaMarca();
        Descarta();
        falhaArquivo(final_, motivoSistema(numero), numero);
    };
    try {
        marcaFd_ = criaSemNome(QFileInfo(emLugar).absolutePath(), O_RDWR);
        if (marcaFd_ < 0 && !semNomeRecusado(errno))
            falha(errno);
        if (marcaFd_ >= 0) {
            if (trancaRecusada(marcaFd_) || ::fsync(marcaFd_) != 0)
                falha(errno ? errno : EWOULDBLOCK);
            diario_->Entra('P', emLugar);
            diario_->Identifica('P', idDe(marcaFd_), "~");
            if (!nomeia(marcaFd_, QFile::encodeName(emLugar))) {
                if (errno == EEXIST)
                    falha(errno);
                // No way to name it (no /proc): made under a name of its own instead.
                ::close(std::exchange(marcaFd_, -1));
            }
        }
        if (marcaFd_ < 0) {
            diario_->Entra('M', provisoria);
            marcaFd_ = ::open(QFile::encodeName(provisoria).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (marcaFd_ < 0)
                falha(errno);
            marca_ = provisoria;
            if (trancaRecusada(marcaFd_) || ::fsync(marcaFd_) != 0)
                falha(errno ? errno : EWOULDBLOCK);
            const IdArquivo id = idDe(marcaFd_);
            diario_->Identifica('M', id);
            diario_->Entra('P', emLugar);
            diario_->Identifica('P', id, "~");
            if (!renomeiaSemSubstituir(QFile::encodeName(provisoria), QFile::encodeName(emLugar)))
                falha(errno);
        }
        marca_ = emLugar;
        diario_->Identifica('P', idDe(marcaFd_));
        diario_->Anota("B " + cod(banco_.isEmpty() ? bancoAtual() : banco_));
        if (sessao_ != 0)
            diario_->Anota("S " + QByteArray::number(sessao_));
        for (const QByteArray& linha : std::exchange(bloqueios_, {}))
            diario_->Anota(linha);
        diario_->Anota("P", true);
    } catch (...) {
        largaMarca();
        Descarta();
        throw;
    }
}

// A folder, a symbolic link, a pipe or a device at the final name is refused
// once, plainly: no question about it, no going round, and never moved.
void ArquivoExportacao::recusaNaoArquivo()
{
    struct stat st {};
    if (::lstat(QFile::encodeName(final_).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    const QString caminho = final_;
    largaMarca();
    Descarta();
    if (S_ISDIR(st.st_mode))
        falhaArquivo(caminho, u"Is a directory"_s, Causa::CaminhoEPasta, caminho);
    falhaArquivo(caminho, u"Not a regular file"_s, Causa::NaoEArquivo, caminho);
}

void ArquivoExportacao::largaMarca()
{
    if (!marca_.isEmpty())
        ::unlink(QFile::encodeName(marca_).constData());
    if (marcaFd_ >= 0)
        ::close(marcaFd_);
    marca_.clear();
    marcaFd_ = -1;
}

ArquivoExportacao::Passo ArquivoExportacao::daNome(const std::function<void()>& confirma, bool podePerguntar)
{
    sincroniza();
    const QByteArray de = QFile::encodeName(trabalho_);
    const QByteArray para = QFile::encodeName(final_);
    if (confirma)
        marcaPendente();
    // The file a confirmed run replaces stays under a second name until the
    // confirmation holds, to be put back when it fails: the names are
    // exchanged in one step, or where the file system cannot (FAT, exFAT) it
    // is renamed aside first. No hard link: not every file system has them.
    QByteArray reserva;
    std::optional<IdArquivo> anterior;
    const auto substitui = [&] {
        if (!confirma)
            return ::rename(de.constData(), para.constData()) == 0;
        if (!anterior) {
            errno = ENOENT;
            return false;
        }
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE) == 0) {
            // Whatever took the name in the instant since the look is not moved: names back, looked at again.
            const auto trocado = idDe(de);
            if (!trocado || !trocado->mesmoNo(*anterior)) {
                ::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE);
                errno = EAGAIN;
                return false;
            }
            reserva = de;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        const QString aparte = marca_.chopped(SufixoPendente.size()) + SufixoAnterior;
        const QByteArray nome = QFile::encodeName(aparte);
        diario_->Entra('A', aparte);
        diario_->Identifica('A', *anterior, "~");
        if (::rename(para.constData(), nome.constData()) != 0)
            return false;
        if (::rename(de.constData(), para.constData()) != 0) {
            const int numero = errno;
            ::rename(nome.constData(), para.constData());
            errno = numero;
            return false;
        }
        reserva = nome;
        return true;
    };
    const auto falha = [&](int numero) {
        largaMarca();
        Descarta();
        falhaArquivo(final_, motivoSistema(numero), numero);
    };
    try {
        for (int tentativa = 0;; ++tentativa) {
            if (renomeiaSemSubstituir(de, para))
                break;
            if (errno != EEXIST || tentativa == 100)
                falha(errno);
            recusaNaoArquivo();
            // The file the user agreed to replace is replaced; any other is the
            // user's to decide, now or (under a transaction) before it.
            const auto agora = idDe(para);
            if (!agora)
                continue;
            if (!existente_ || !(*agora == *existente_)) {
                if (!podePerguntar) {
                    largaMarca();
                    return Passo::Mudou;
                }
                if (!perguntaSubstituir(final_)) {
                    largaMarca();
                    Descarta();
                    return Passo::Mantido;
                }
                existente_ = std::make_unique<Identidade>(Identidade{*agora});
            }
            // The older file's identity, for a crash to put it back or let it go.
            anterior = agora;
            if (confirma)
                diario_->Anterior(*agora, "~");
            if (substitui())
                break;
            // The older file went away meanwhile: the name is free, taken as
            // such; or something else took it: looked at again.
            if (errno != ENOENT && errno != EAGAIN)
                falha(errno);
        }
    } catch (...) {
        largaMarca();
        Descarta();
        throw;
    }
    // The work file has its final name: what may stand at its path now is the
    // older file, never removed as a work file.
    trabalho_.clear();
    const QString pastaFinal = QFileInfo(final_).absolutePath();
    sincronizaPasta(pastaFinal);
    if (confirma) {
        try {
            // The names moved: the identities the files have now, for a crash
            // to tell them from whatever the user puts there later.
            diario_->Identifica('T', idDe(arquivo_->handle()));
            if (const auto guardado = reserva.isEmpty() ? std::nullopt : idDe(reserva)) {
                if (reserva != de)
                    diario_->Identifica('A', *guardado);
                diario_->Anterior(*guardado);
            }
            confirma();
        } catch (...) {
            // The older file back under its name (over the new one), or no file.
            if (reserva.isEmpty() || ::rename(reserva.constData(), para.constData()) != 0)
                ::unlink(para.constData());
            if (!reserva.isEmpty())
                ::unlink(reserva.constData());
            largaMarca();
            Descarta();
            throw;
        }
        // The confirmation held: the journal tells a crash from here on to
        // keep the new file.
        PontoDeParada("depois-commit");
        largaMarca();
        PontoDeParada("depois-marca");
        if (!reserva.isEmpty())
            ::unlink(reserva.constData());
        sincronizaPasta(pastaFinal);
        soltaSessao();
    }
    diario_.reset();
    arquivo_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
    TerminaExecucao();
    return Passo::Feito;
}

bool GravaArquivoExportacao(const QString& caminhoFinal, const QByteArray& bytes)
{
    ArquivoExportacao arquivo;
    arquivo.Abre(caminhoFinal);
    arquivo.Escreve(bytes);
    return arquivo.Conclui();
}

QString MensagemComArquivo(const QString& mensagem, const QString& caminho)
{
    return mensagem + QStringLiteral("\r\n") + QDir::toNativeSeparators(caminho);
}

void ArquivoExportacao::Descarta()
{
    largaMarca();
    if (limpeza_ != 0) {
        TerminaExecucao();
        RemoveAoEncerrar(std::exchange(limpeza_, 0));
    }
    bloqueios_.clear();
    soltaSessao();
    if (!arquivo_ && trabalho_.isEmpty() && !diario_)
        return;
    arquivo_.reset();
    if (!trabalho_.isEmpty())
        ::unlink(QFile::encodeName(trabalho_).constData());
    trabalho_.clear();
    // The journal goes last: its run left nothing behind.
    diario_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
}

} // namespace kadrel
