#include "core/arquivo_exportacao.h"
#include "core/arquivo_exportacao_interno.h"
#include "core/diario_exportacao.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/sessao_exportacao.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace arquivo_interno;

namespace {
// The file at `caminho` is `id`'s as it was then, renamed at most (a file
// written since, or made anew on a freed inode, is another): the one look
// before a file's name moves, or before a file of the run goes.
bool arquivoEm(const QByteArray& caminho, IdArquivo id)
{
    id.desde = IdArquivo::Desde::Nome;
    return id.Em(caminho);
}

// The system's limits on a name and a path, in bytes, and what the names a
// run makes add to the final one ("<final name>.<7 letters or digits>" and
// the longest suffix) and to the journals' folder (a journal's, or a told
// mark's, name under "avisados", provisional ones included).
constexpr qsizetype MaiorNome = NAME_MAX;
constexpr qsizetype MaiorCaminho = PATH_MAX - 1;
constexpr qsizetype NoDiario = 64;

qsizetype acrescimoDaExecucao()
{
    return 1 + 7 + std::max({SufixoTrabalho.size(), SufixoPendente.size() + 5, SufixoAnterior.size()});
}

// A name or a path the run's own names would take past the system's limits
// is refused before anything is made, naming the limit it has.
void confereComprimentos(const QString& caminhoFinal)
{
    const QFileInfo info(caminhoFinal);
    const QString local = info.absoluteFilePath();
    const QString diarios = PastaDiario();
    const qsizetype acrescimo = acrescimoDaExecucao();
    const auto longo = [](const QString& caminho, Causa causa, qsizetype limite, const QString& terceiro = {}) {
        // The limit as the messages write numbers ("4.077").
        QStringList nomes{QDir::toNativeSeparators(caminho),
                          QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limite)};
        if (!terceiro.isEmpty())
            nomes << terceiro;
        throw Erro(erros::AcessoArquivo, u"Kadrel"_s, u"Path/File access error: %1 (name too long)"_s.arg(caminho),
                   causa, nomes);
    };
    if (QFile::encodeName(info.fileName()).size() + acrescimo > MaiorNome)
        longo(local, Causa::NomeLongo, MaiorNome - acrescimo);
    if (QFile::encodeName(local).size() + acrescimo > MaiorCaminho)
        longo(local, Causa::CaminhoLongo, MaiorCaminho - acrescimo);
    if (QFile::encodeName(diarios).size() + NoDiario > MaiorCaminho)
        longo(diarios, Causa::CaminhoLongo, MaiorCaminho - NoDiario, NomeDiario);
}

// The file the user agreed to replace at each final name, as it was when
// asked: a run that opens at that name takes the file there only when it is
// still that one (any other is asked about at the end). Taken by the run.
struct Acordados {
    QMutex trava;
    QHash<QString, IdArquivo> porNome;
};
Acordados& acordados()
{
    static Acordados a;
    return a;
}
QString chaveAcordo(const QString& caminhoFinal)
{
    return QDir::cleanPath(QFileInfo(caminhoFinal).absoluteFilePath());
}

// Where a file that held the final name was left when it could not go back.
QString notaGuardado(const QString& final, const QByteArray& onde)
{
    return u"O arquivo que já existia não pôde voltar ao nome "_s + QDir::toNativeSeparators(final)
        + u": ficou guardado como "_s + QDir::toNativeSeparators(QFile::decodeName(onde))
        + u".\r\nRenomeie-o para recuperá-lo."_s;
}

// The older file goes once the new one stands; when it cannot, what the
// user is told: where it stayed, and why.
QString removeAnterior(const QString& final, const QByteArray& reserva)
{
    if (reserva.isEmpty() || ::unlink(reserva.constData()) == 0 || errno == ENOENT)
        return {};
    const QString motivo = MotivoSistema(errno);
    return u"O arquivo "_s + QDir::toNativeSeparators(final)
        + u" foi gravado, mas o arquivo que existia antes com esse nome não pôde ser removido ("_s + motivo
        + u"). Ele ficou como:\n\n"_s + QDir::toNativeSeparators(QFile::decodeName(reserva))
        + u" (arquivo anterior)\n\nRemova-o se não precisar mais dele."_s;
}

bool perguntaSubstituir(const QString& caminhoFinal)
{
    return MsgPergunta(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(caminhoFinal)
                       + QStringLiteral(" já existe. Deseja substituí-lo?"), 1)
        == respostas::Sim;
}
} // namespace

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
    if (const QString arquivo = ArquivoNoCaminho(pasta); !arquivo.isEmpty())
        FalhaArquivo(pasta, QStringLiteral("Not a directory: %1").arg(arquivo), Causa::NaoEPasta, arquivo);
    errno = 0;
    if (!QDir().mkpath(pasta)) {
        const int numero = errno;
        FalhaArquivo(pasta, numero ? MotivoSistema(numero) : QStringLiteral("mkpath failed"), Causa::PastaNaoCriada,
                     pasta);
    }
}

bool ArquivoExportacao::PodeSubstituir(const QString& caminhoFinal)
{
    // A folder, a link or a pipe under the name is no file to replace: opening says so.
    struct stat st {};
    const auto id = ::lstat(QFile::encodeName(caminhoFinal).constData(), &st) == 0 && S_ISREG(st.st_mode)
        ? std::optional(IdArquivo::De(st))
        : std::nullopt;
    const bool sim = !id || perguntaSubstituir(caminhoFinal);
    Acordados& a = acordados();
    const QMutexLocker trava(&a.trava);
    if (id && sim)
        a.porNome.insert(chaveAcordo(caminhoFinal), *id);
    else
        a.porNome.remove(chaveAcordo(caminhoFinal));
    return sim;
}

void ArquivoExportacao::Abre(const QString& caminhoFinal)
{
    Descarta();
    final_ = caminhoFinal;
    const QFileInfo info(caminhoFinal);
    confereComprimentos(caminhoFinal);
    CriaPasta(info.absolutePath());
    if (info.isDir())
        FalhaArquivo(caminhoFinal, QStringLiteral("Is a directory"), Causa::CaminhoEPasta, caminhoFinal);
    recusaNaoArquivo();
    ArrumaPasta(info.absolutePath());
    existente_.reset();
    std::optional<IdArquivo> acordado;
    {
        Acordados& a = acordados();
        const QMutexLocker trava(&a.trava);
        if (const auto e = a.porNome.constFind(chaveAcordo(caminhoFinal)); e != a.porNome.cend()) {
            acordado = *e;
            a.porNome.erase(e);
        }
    }
    // The file the caller asked about (PodeSubstituir), still the one at the name.
    if (auto id = IdArquivo::DeArquivo(QFile::encodeName(caminhoFinal)); id && (!acordado || *id == *acordado))
        existente_ = std::make_unique<IdArquivo>(*id);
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
    QString nome;
    NovoArquivo novo{.pasta = info.absolutePath(), .modo = O_WRONLY, .parada = "depois-criacao"};
    // Made under its name, the name is entered before it exists; made without one, once it is locked.
    novo.antesDoNome = [&] { diario_->Entra('T', nome); };
    novo.prepara = [&](int f) {
        if (novo.semNome)
            diario_->Entra('T', nome);
        diario_->Identifica('T', IdArquivo::DeDescritor(f), "+");
        return 0;
    };
    try {
        for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
            nome = info.absoluteFilePath() + u'.'
                + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, u'0') + SufixoTrabalho;
            novo.nome = novo.provisorio = QFile::encodeName(nome);
            fd = CriaInteiro(novo);
            numero = errno;
            // A name taken, or a file of this run locked elsewhere (gone at once): a new one.
            if (fd < 0 && numero != EEXIST && numero != EWOULDBLOCK)
                break;
        }
    } catch (...) {
        Descarta();
        throw;
    }
    if (fd < 0) {
        diario_.reset();
        FalhaArquivo(caminhoFinal, MotivoSistema(numero), numero);
    }
    trabalho_ = nome;
    fd_ = fd;
    buffer_.clear();
    resumo_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    // A program that ends during the run (Abortar) leaves no work file behind.
    limpeza_ = AoEncerrar([this] { Descarta(); });
    // While the work file is open a run is under way: a failed read ends it.
    IniciaExecucao();
}

bool ArquivoExportacao::Aberto() const
{
    return fd_ >= 0;
}

void ArquivoExportacao::Escreve(const QByteArray& bytes)
{
    if (!Aberto())
        FalhaArquivo(final_, QStringLiteral("arquivo fechado"));
    resumo_->addData(bytes);
    buffer_ += bytes;
    if (buffer_.size() >= (1 << 16))
        esvazia();
}

// The bytes held so far to the work file; error 75 with the system's reason
// (a full disk, a quota) when a write fails.
void ArquivoExportacao::esvazia()
{
    if (const int numero = EscreveTudo(fd_, buffer_))
        FalhaArquivo(final_, MotivoSistema(numero), numero);
    buffer_.clear();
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
    const auto agora = IdArquivo::DeArquivo(QFile::encodeName(final_));
    if (!agora || (existente_ && *agora == *existente_))
        return true;
    if (!perguntaSubstituir(final_)) {
        Descarta();
        return false;
    }
    existente_ = std::make_unique<IdArquivo>(*agora);
    return true;
}

ArquivoExportacao::Fim ArquivoExportacao::ConcluiSemPerguntar(const std::function<void()>& confirma)
{
    return daNome(confirma, false) == Passo::Feito ? Fim::Concluido : Fim::NomeMudou;
}

void ArquivoExportacao::sincroniza()
{
    if (!Aberto())
        FalhaArquivo(final_, QStringLiteral("arquivo fechado"));
    if (sincronizado_)
        return;
    // Every byte on the disk before the file takes its name.
    try {
        esvazia();
    } catch (...) {
        Descarta();
        throw;
    }
    if (::fsync(fd_) != 0) {
        const int numero = errno;
        Descarta();
        FalhaArquivo(final_, MotivoSistema(numero), numero);
    }
    // Written whole: from here on only its name moves; where a rename leaves
    // a doubt after a crash, the digest of the bytes tells the run's file.
    try {
        diario_->Identifica('T', IdArquivo::DeDescritor(fd_), "~", resumo_->result());
    } catch (...) {
        Descarta();
        throw;
    }
    sincronizado_ = true;
}

// The mark of a pending confirmation. It is made without a name, or under a
// name of its own, locked, then named in place without replacing (CriaInteiro), so no other
// copy ever sees it unlocked. Before any name moves the journal holds the
// lock's rows and the database they go to: the commit decides which file stands.
void ArquivoExportacao::marcaPendente()
{
    const QString base = trabalho_.chopped(SufixoTrabalho.size());
    const QString provisoria = base + SufixoPendente + u".novo"_s;
    const QString emLugar = base + SufixoPendente;
    try {
        NovoArquivo novo{.pasta = QFileInfo(emLugar).absolutePath(),
                         .nome = QFile::encodeName(emLugar),
                         .provisorio = QFile::encodeName(provisoria),
                         .modo = O_RDWR,
                         .parada = "depois-criacao-marca"};
        novo.antesDoNome = [&] { diario_->Entra('M', provisoria); };
        novo.prepara = [&](int fd) {
            if (::fsync(fd) != 0)
                return errno;
            const IdArquivo id = IdArquivo::DeDescritor(fd);
            if (!novo.semNome)
                diario_->Identifica('M', id);
            diario_->Entra('P', emLugar);
            diario_->Identifica('P', id, "~");
            return 0;
        };
        marcaFd_ = CriaInteiro(novo);
        if (marcaFd_ < 0)
            falha(errno);
        marca_ = emLugar;
        diario_->Identifica('P', IdArquivo::DeDescritor(marcaFd_));
        diario_->Pendente(banco_.isEmpty() ? BancoAtual() : banco_, sessao_, std::exchange(bloqueios_, {}));
    } catch (...) {
        largaMarca();
        Descarta();
        throw;
    }
}

// A step that fails: nothing of the run stays (its mark, its work file), and
// error 75 gives the system's reason.
void ArquivoExportacao::falha(int numero)
{
    Descarta();
    FalhaArquivo(final_, MotivoSistema(numero), numero);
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
        FalhaArquivo(caminho, u"Is a directory"_s, Causa::CaminhoEPasta, caminho);
    FalhaArquivo(caminho, u"Not a regular file"_s, Causa::NaoEArquivo, caminho);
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

// Replaces `anterior`, the file the user agreed to replace, and only it:
// whatever took the name in the instant since the look is not moved, and the
// name is looked at again. The names are exchanged in one step, the older file
// then under the work name; where the file system cannot (FAT, exFAT) the file
// is looked at first, then renamed aside (`guarda`: a confirmed run keeps it
// until the confirmation holds, to be put back when it fails) or replaced. No
// hard link: not every file system has them. `reserva` is then the older
// file's name. False with errno (ENOENT when the older file went away, EAGAIN
// when something else took the name).
bool ArquivoExportacao::substitui(const QByteArray& de, const QByteArray& para, const IdArquivo& anterior, bool guarda,
                                  QByteArray& reserva)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE) == 0) {
        if (!arquivoEm(de, anterior)) {
            if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE) != 0)
                trocaSemVolta(errno, de, para);
            errno = EAGAIN;
            return false;
        }
        reserva = de;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (!arquivoEm(para, anterior)) {
        errno = EAGAIN;
        return false;
    }
    if (!guarda)
        return ::rename(de.constData(), para.constData()) == 0;
    const QString aparte = marca_.chopped(SufixoPendente.size()) + SufixoAnterior;
    const QByteArray nome = QFile::encodeName(aparte);
    diario_->Entra('A', aparte);
    diario_->Identifica('A', anterior, "~");
    if (::rename(para.constData(), nome.constData()) != 0)
        return false;
    if (!arquivoEm(nome, anterior)) {
        // Another file took the name between the look and the rename: back
        // under the name, when it is still free (no rename that never replaces here).
        struct stat st {};
        if (::lstat(para.constData(), &st) == 0)
            falhaComNota(EEXIST, notaGuardado(final_, nome));
        if (::rename(nome.constData(), para.constData()) != 0)
            falhaComNota(errno, notaGuardado(final_, nome));
        errno = EAGAIN;
        return false;
    }
    if (::rename(de.constData(), para.constData()) != 0) {
        const int numero = errno;
        if (::rename(nome.constData(), para.constData()) != 0)
            falhaComNota(numero, notaGuardado(final_, nome));
        errno = numero;
        return false;
    }
    reserva = nome;
    return true;
}

// The names exchanged with a file that is not the one the user agreed to
// replace, and the exchange back refused: the run fails. Its own file leaves
// the final name and the other file goes back under it; what cannot, stays
// where it is, and the error's note says where.
void ArquivoExportacao::trocaSemVolta(int numero, const QByteArray& de, const QByteArray& para)
{
    // The work name holds the other file now: never removed as the run's.
    trabalho_.clear();
    const bool livre = arquivoEm(para, IdArquivo::DeDescritor(fd_)) && ::unlink(para.constData()) == 0;
    const bool devolvido = livre && RenomeiaSemSubstituir(de, para);
    QStringList notas;
    if (!livre)
        notas << u"O arquivo gerado ficou com o nome "_s + QDir::toNativeSeparators(final_)
                + u", mas a exportação não foi concluída."_s;
    if (!devolvido)
        notas << notaGuardado(final_, de);
    falhaComNota(numero, notas.join(u"\r\n"_s));
}

// A step that fails with files left where the note says: nothing else of the run stays.
void ArquivoExportacao::falhaComNota(int numero, const QString& nota)
{
    const QString final = final_;
    largaMarca();
    Descarta();
    try {
        FalhaArquivo(final, MotivoSistema(numero), numero);
    } catch (Erro& erro) {
        erro.defineNota(nota);
        throw;
    }
}

// Gives the work file the final name: free, or held by the file the user
// agreed to replace; any other is the user's to decide, now or (under a
// transaction, `podePerguntar` false) before it. Feito once the name is the
// work file's; a failing step throws (the work file removed).
ArquivoExportacao::Passo ArquivoExportacao::tomaNome(const QByteArray& de, const QByteArray& para, bool confirmado,
                                                     bool podePerguntar, QByteArray& reserva)
{
    for (int tentativa = 0;; ++tentativa) {
        if (RenomeiaSemSubstituir(de, para))
            return Passo::Feito;
        if (errno != EEXIST || tentativa == 100)
            falha(errno);
        recusaNaoArquivo();
        const auto agora = IdArquivo::DeArquivo(para);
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
            existente_ = std::make_unique<IdArquivo>(*agora);
        }
        // The older file's identity, for a crash to put it back or let it go.
        if (confirmado)
            diario_->Anterior(*agora, "~");
        if (substitui(de, para, *agora, confirmado, reserva)) {
            PontoDeParada("depois-troca");
            return Passo::Feito;
        }
        // The older file went away meanwhile: the name is free, taken as
        // such; or something else took it: looked at again.
        if (errno != ENOENT && errno != EAGAIN)
            falha(errno);
    }
}

// Runs the confirmation once the file has its final name; when it fails the
// older file goes back under the name (over the new one), or no file stays.
// An older file that cannot go back stays where it was put aside, and the
// error says where: no failure removes a file of the user's.
QString ArquivoExportacao::confirmaNoNome(const std::function<void()>& confirma, const QByteArray& de,
                                          const QByteArray& para, const QByteArray& reserva)
{
    try {
        // The names moved: the identities the files have now, for a crash
        // to tell them from whatever the user puts there later.
        diario_->Identifica('T', IdArquivo::DeDescritor(fd_));
        if (const auto guardado = reserva.isEmpty() ? std::nullopt : IdArquivo::DeArquivo(reserva)) {
            if (reserva != de)
                diario_->Identifica('A', *guardado);
            diario_->Anterior(*guardado);
        }
        confirma();
    } catch (...) {
        const bool devolvido = !reserva.isEmpty() && ::rename(reserva.constData(), para.constData()) == 0;
        // The new file goes while it is the run's own.
        if (!devolvido && arquivoEm(para, IdArquivo::DeDescritor(fd_)))
            ::unlink(para.constData());
        Descarta();
        if (devolvido || reserva.isEmpty())
            throw;
        Erro erro = ErroAtual();
        erro.defineNota(notaGuardado(final_, reserva));
        throw erro;
    }
    // The confirmation held: the journal tells a crash from here on to
    // keep the new file.
    PontoDeParada("depois-commit");
    largaMarca();
    PontoDeParada("depois-marca");
    const QString aviso = removeAnterior(final_, reserva);
    SincronizaPasta(QFileInfo(final_).absolutePath());
    soltaSessao();
    return aviso;
}

ArquivoExportacao::Passo ArquivoExportacao::daNome(const std::function<void()>& confirma, bool podePerguntar)
{
    sincroniza();
    const QByteArray de = QFile::encodeName(trabalho_);
    const QByteArray para = QFile::encodeName(final_);
    if (confirma)
        marcaPendente();
    QByteArray reserva;
    try {
        if (const Passo passo = tomaNome(de, para, bool(confirma), podePerguntar, reserva); passo != Passo::Feito)
            return passo;
    } catch (...) {
        largaMarca();
        Descarta();
        throw;
    }
    // The work file has its final name: what may stand at its path now is the
    // older file, never removed as a work file.
    trabalho_.clear();
    // With no confirmation to wait for, the older file goes now.
    QString aviso = confirma ? QString() : removeAnterior(final_, reserva);
    SincronizaPasta(QFileInfo(final_).absolutePath());
    if (confirma)
        aviso = confirmaNoNome(confirma, de, para, reserva);
    diario_.reset();
    ::close(std::exchange(fd_, -1));
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
    TerminaExecucao();
    // The run is over (its session's lock given back): told now.
    if (!aviso.isEmpty())
        MsgInformacao(aviso);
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
    buffer_.clear();
    if (fd_ < 0 && trabalho_.isEmpty() && !diario_)
        return;
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!trabalho_.isEmpty())
        ::unlink(QFile::encodeName(trabalho_).constData());
    trabalho_.clear();
    // The journal goes last: its run left nothing behind.
    diario_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
}

} // namespace kadrel
