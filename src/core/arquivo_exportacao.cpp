#include "core/arquivo_exportacao.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

struct ArquivoExportacao::Identidade {
    dev_t dispositivo;
    ino_t no;
    timespec alteracao;
    off_t tamanho;

    static std::optional<Identidade> De(const QString& caminho)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
            return std::nullopt;
        return Identidade{st.st_dev, st.st_ino, st.st_mtim, st.st_size};
    }
    bool operator==(const Identidade& o) const
    {
        return dispositivo == o.dispositivo && no == o.no && alteracao.tv_sec == o.alteracao.tv_sec
            && alteracao.tv_nsec == o.alteracao.tv_nsec && tamanho == o.tamanho;
    }
};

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

const QRegularExpression& nomeDeExecucao()
{
    static const QRegularExpression re(QStringLiteral("^(.+)\\.([0-9a-z]{7})\\.(parcial|ant|pend)$"));
    return re;
}

// A file's identity by its open descriptor and by its path: equal while the path names that file.
bool mesmoArquivo(int fd, const QByteArray& caminho)
{
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(caminho.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens `caminho` and takes its lock without waiting; -1 when it is gone or
// a live run holds it.
int trancaSemEsperar(const QByteArray& caminho, int modo)
{
    const int fd = ::open(caminho.constData(), modo | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<ino_t> noDe(const QByteArray& caminho)
{
    struct stat st {};
    if (::lstat(caminho.constData(), &st) != 0)
        return std::nullopt;
    return st.st_ino;
}

// A dead run's pending confirmation: its new file, when it still holds the
// final name, gives the name back to the older file (or leaves it free).
void desfazPendente(const QString& finalDoMorto, const QString& base, int fdMarca)
{
    const QByteArray para = QFile::encodeName(finalDoMorto);
    const QByteArray trabalho = QFile::encodeName(base + SufixoTrabalho);
    const QByteArray anterior = QFile::encodeName(base + SufixoAnterior);
    QByteArray texto(32, '\0');
    const ssize_t lidos = ::pread(fdMarca, texto.data(), texto.size() - 1, 0);
    bool ok = false;
    const qulonglong novo = lidos > 0 ? QByteArray(texto.constData()).trimmed().toULongLong(&ok) : 0;
    const auto noFinal = noDe(para);
    const auto noTrabalho = noDe(trabalho);
    if (ok && noFinal && *noFinal == novo) {
        if (noTrabalho && *noTrabalho != novo)
            ::rename(trabalho.constData(), para.constData());
        else if (noDe(anterior))
            ::rename(anterior.constData(), para.constData());
        else
            ::unlink(para.constData());
    } else if (!noFinal && noDe(anterior)) {
        // Killed between putting the older file aside and giving the new one its name.
        ::rename(anterior.constData(), para.constData());
    }
    ::unlink(trabalho.constData());
    ::unlink(anterior.constData());
}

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
    // A folder under the name is no file to replace: opening says so.
    if (!QFileInfo::exists(caminhoFinal) || QFileInfo(caminhoFinal).isDir())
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
    ArrumaPasta(info.absolutePath());
    existente_.reset();
    if (auto id = Identidade::De(caminhoFinal))
        existente_ = std::make_unique<Identidade>(*id);
    sincronizado_ = false;
    // The work file stands beside the final one so that the rename is one
    // step; its name is new (O_EXCL), so no other run's is ever taken. Its
    // lock says the run is alive; one another copy's ArrumaPasta took in the
    // instant before (and removed the file) makes this run take another name.
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        trabalho_ = info.absoluteFilePath() + u'.'
            + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, u'0') + SufixoTrabalho;
        const QByteArray nome = QFile::encodeName(trabalho_);
        fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !mesmoArquivo(fd, nome))) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        const int numero = errno;
        trabalho_.clear();
        falhaArquivo(caminhoFinal, motivoSistema(numero), numero);
    }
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
    const auto agora = Identidade::De(final_);
    if (!agora || (existente_ && *agora == *existente_) || QFileInfo(final_).isDir())
        return true;
    if (!perguntaSubstituir(final_)) {
        Descarta();
        return false;
    }
    existente_ = std::make_unique<Identidade>(*agora);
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
    sincronizado_ = true;
}

// The mark of a pending confirmation, locked while this run lives: a run
// killed before its confirmation held is undone by the next ArrumaPasta.
void ArquivoExportacao::marcaPendente()
{
    const QString base = trabalho_.chopped(SufixoTrabalho.size());
    marca_ = base + SufixoPendente;
    const QByteArray nome = QFile::encodeName(marca_);
    marcaFd_ = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat st {};
    const bool ok = marcaFd_ >= 0 && ::flock(marcaFd_, LOCK_EX | LOCK_NB) == 0 && ::fstat(arquivo_->handle(), &st) == 0;
    const QByteArray texto = QByteArray::number(qulonglong(st.st_ino)) + '\n';
    if (!ok || ::write(marcaFd_, texto.constData(), texto.size()) != texto.size() || ::fsync(marcaFd_) != 0) {
        const int numero = errno;
        largaMarca();
        Descarta();
        falhaArquivo(final_, motivoSistema(numero), numero);
    }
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
    const auto substitui = [&] {
        if (!confirma)
            return ::rename(de.constData(), para.constData()) == 0;
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE) == 0) {
            reserva = de;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        const QByteArray nome = QFile::encodeName(marca_.chopped(SufixoPendente.size()) + SufixoAnterior);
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
    for (int tentativa = 0;; ++tentativa) {
        if (renomeiaSemSubstituir(de, para))
            break;
        if (errno != EEXIST || tentativa == 100)
            falha(errno);
        // The file the user agreed to replace is replaced; any other is the
        // user's to decide, now or (under a transaction) before it.
        const auto agora = Identidade::De(final_);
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
            existente_ = std::make_unique<Identidade>(*agora);
        }
        if (substitui())
            break;
        // The older file went away meanwhile: the name is free, taken as such.
        if (errno != ENOENT)
            falha(errno);
    }
    // The work file has its final name: what may stand at its path now is the
    // older file, never removed as a work file.
    trabalho_.clear();
    if (confirma) {
        try {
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
        // The confirmation held: the mark goes first, so that a run killed
        // now leaves only an older file that looks like a dead work file.
        largaMarca();
        if (!reserva.isEmpty())
            ::unlink(reserva.constData());
    }
    arquivo_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
    TerminaExecucao();
    return Passo::Feito;
}

void ArquivoExportacao::ArrumaPasta(const QString& pasta)
{
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QSet<QString> vistos;
    for (const QString& nome : nomes) {
        const auto achado = nomeDeExecucao().match(nome);
        if (!achado.hasMatch())
            continue;
        const QString base = QDir(pasta).filePath(achado.captured(1) + u'.' + achado.captured(2));
        if (vistos.contains(base))
            continue;
        vistos.insert(base);
        const QString finalDoMorto = QDir(pasta).filePath(achado.captured(1));
        const QByteArray marca = QFile::encodeName(base + SufixoPendente);
        if (QFileInfo::exists(base + SufixoPendente)) {
            const int fd = trancaSemEsperar(marca, O_RDONLY);
            if (fd < 0)
                continue; // alive, or gone meanwhile
            if (mesmoArquivo(fd, marca)) {
                desfazPendente(finalDoMorto, base, fd);
                ::unlink(marca.constData());
            }
            ::close(fd);
            continue;
        }
        for (const QString& sufixo : {SufixoTrabalho, SufixoAnterior}) {
            const QByteArray caminho = QFile::encodeName(base + sufixo);
            const int fd = trancaSemEsperar(caminho, O_RDONLY);
            if (fd < 0)
                continue;
            // A live run marks its confirmation before its names move: a mark
            // seen now means the file is that run's older one.
            if (!QFileInfo::exists(base + SufixoPendente) && mesmoArquivo(fd, caminho))
                ::unlink(caminho.constData());
            ::close(fd);
        }
    }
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
    if (!arquivo_ && trabalho_.isEmpty())
        return;
    arquivo_.reset();
    if (!trabalho_.isEmpty())
        ::unlink(QFile::encodeName(trabalho_).constData());
    trabalho_.clear();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
}

} // namespace kadrel
