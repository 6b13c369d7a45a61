#include "core/arrumacao_exportacao.h"
#include "core/arquivo_exportacao_interno.h"
#include "core/diario_exportacao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/sessao_exportacao.h"
#include "platform/ado.h"
#include "platform/dialeto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace arquivo_interno {

namespace {
// A start's tidying waits for another program's lock this long in all.
constexpr int EsperaArrumacaoNoInicio = 5;

std::atomic<qint64> diariosAbertos{0};

// The folder, in the journals' folder, of the marks of the journals a start leaves to later.
const QString PastaDeixados = u"deixados"_s;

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

// A journal opened by the tidying: counted.
int abreDiario(const QByteArray& caminho, int modo)
{
    ++diariosAbertos;
    return abreRegular(caminho, modo);
}

// What a mark's name says of the database the decision asked about: "-" when none was asked.
QString contextoDeixado(const QString& banco)
{
    if (banco.isEmpty())
        return u"-"_s;
    return QString::fromLatin1(QCryptographicHash::hash(banco.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The database's identity, asked once per tidying; none while another work holds a transaction.
QString bancoDaArrumacao(Arrumacao& a)
{
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (conexao.State() != ado::adStateOpen || !conexao.motor() || conexao.NivelTransacao() > 0)
        return {};
    return a.Banco();
}

// The journals of `nomes` a start passes over: those whose mark matches them
// (by metadata alone, nothing opened), on this database when the mark names
// one. A mark of the program's shape whose journal is gone goes.
QSet<QString> passados(const QDir& diario, const QStringList& nomes, Arrumacao& a)
{
    const QDir pasta(diario.filePath(PastaDeixados));
    const QStringList marcas = pasta.entryList(QDir::Files | QDir::Hidden);
    if (marcas.isEmpty())
        return {};
    const QSet<QString> existentes(nomes.cbegin(), nomes.cend());
    std::optional<QString> atual;
    QSet<QString> r;
    for (const QString& marca : marcas) {
        const qsizetype arroba = marca.lastIndexOf(u'@');
        const QString nome = marca.left(arroba), contexto = marca.mid(arroba + 1);
        if (arroba < 0 || !nome.endsWith(SufixoDiario) || (contexto != u"-" && contexto.size() != 16))
            continue;
        const QByteArray local = QFile::encodeName(pasta.filePath(marca));
        if (!existentes.contains(nome)) {
            ::unlink(local.constData());
            continue;
        }
        if (contexto != u"-") {
            if (!atual)
                atual = bancoDaArrumacao(a);
            if (atual->isEmpty() || contexto != contextoDeixado(*atual))
                continue;
        }
        struct stat st {
        }, sm{};
        if (::lstat(QFile::encodeName(diario.filePath(nome)).constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_size == 0 || ::lstat(local.constData(), &sm) != 0 || !S_ISREG(sm.st_mode))
            continue;
        const IdArquivo id = IdArquivo::De(st);
        const qlonglong marcada = qlonglong(sm.st_mtim.tv_sec) * 1000000000LL + sm.st_mtim.tv_nsec;
        if (marcada == id.mudanca && sm.st_size == TextoIdentidade(id).size())
            r.insert(nome);
    }
    return r;
}

// A work file or a mark a run made under its name (O_EXCL, where files
// cannot be made without one) and was killed before it journalled the
// file's identity: removed when it is still an empty regular file of one
// link that no live run holds locked.
void removeVazio(const QByteArray& caminho)
{
    const int fd = abreRegular(caminho, O_RDONLY);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size == 0 && st.st_nlink == 1 && !TrancaRecusada(fd))
        ::unlink(caminho.constData());
    ::close(fd);
}

// The entries of a kind whose identity the journal never got: the last one
// of the kind (an earlier one failed before any file was made), at a name no
// entry with an identity has.
QList<QByteArray> semIdentidade(const Registro& r)
{
    QList<QByteArray> nomes;
    for (const char tipo : {'T', 'M'}) {
        const Registro::Entrada* const e = r.Ultima(tipo);
        if (!e || e->id)
            continue;
        if (std::none_of(r.entradas.begin(), r.entradas.end(),
                         [&](const Registro::Entrada& x) { return x.id && x.caminho == e->caminho; }))
            nomes << e->caminho;
    }
    return nomes;
}

// A journal of a run that never began, in the user's own journals' folder:
// the user's, of one link, nobody holding it, and empty, or (never named)
// holding no more than the run's first lines. Removed.
void removeSobra(const QByteArray& caminho, bool novo)
{
    const int fd = abreDiario(caminho, O_RDWR);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && DoUsuario(st) && st.st_nlink == 1 && AindaNoNome(fd, caminho)) {
        const auto r = st.st_size == 0 || !novo ? std::nullopt : Registro::Le(fd);
        const bool sobra = st.st_size == 0 ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                                           : novo && r && r->entradas.isEmpty() && !r->pendente && !r->Vivo(fd);
        if (sobra)
            ::unlink(caminho.constData());
    }
    ::close(fd);
}
} // namespace

QString Arrumacao::Banco()
{
    if (!banco && !parada) {
        ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
        const auto tempo = Tempo(conexao.CommandTimeout);
        if (!tempo)
            return {};
        const int proprio = std::exchange(conexao.CommandTimeout, *tempo);
        banco = BancoAtual();
        conexao.CommandTimeout = proprio;
    }
    return banco.value_or(QString());
}

bool Arrumacao::Le(qsizetype bloco)
{
    if (fim && std::chrono::steady_clock::now() >= *fim) {
        cortada = true;
        return false;
    }
    lidos += bloco;
    return true;
}

std::optional<int> Arrumacao::Tempo(int proprio) const
{
    if (!fim)
        return proprio;
    const auto resta = std::chrono::ceil<std::chrono::seconds>(*fim - std::chrono::steady_clock::now()).count();
    if (resta <= 0)
        return std::nullopt;
    return proprio <= 0 || proprio > resta ? int(resta) : proprio;
}

Decisao ConsultaBanco(const Registro& r, Arrumacao& a)
{
    if (!r.pendente || r.linhas.isEmpty())
        return Decisao::Desfazer;
    // No database named, or on a server no session's lock: an earlier version's journal, never decided.
    if (r.banco.isEmpty())
        return Decisao::Guardar;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    // A failed statement would spoil a transaction another work holds.
    if (conexao.State() != ado::adStateOpen || !conexao.motor() || conexao.NivelTransacao() > 0)
        return Decisao::Adiar;
    const dialeto::Motor motor = *conexao.motor();
    const QString atual = a.Banco();
    if (atual.isEmpty())
        return Decisao::Adiar;
    const QString toma = dialeto::TomaTrancaSessao(motor, r.sessao);
    if (r.banco != atual || (!toma.isEmpty() && r.sessao == 0))
        return Decisao::Guardar;
    if (a.parada)
        return Decisao::Adiar;
    // Each statement waits what is left of the tidying's wait; none left: nothing is asked.
    struct SemPrazo {};
    const int proprio = conexao.CommandTimeout;
    struct Volta {
        ado::Conexao& c;
        int tempo;
        ~Volta() { c.CommandTimeout = tempo; }
    };
    const auto executa = [&](const QString& sql) {
        const auto tempo = a.Tempo(proprio);
        if (!tempo)
            throw SemPrazo{};
        const Volta volta{conexao, std::exchange(conexao.CommandTimeout, *tempo)};
        return conexao.Execute(sql);
    };
    // The session's lock is always given back, within the wait when some is left.
    const auto solta = [&] {
        const Volta volta{conexao, std::exchange(conexao.CommandTimeout, std::max(1, a.Tempo(proprio).value_or(1)))};
        conexao.Execute(dialeto::SoltaTrancaSessao(motor, r.sessao));
    };
    bool tomada = false;
    try {
        if (!toma.isEmpty()) {
            ado::Recordset rs = executa(toma);
            tomada = !rs.Eof() && rs.Fields(0).Value().toLongLong() == 1;
            if (!tomada)
                return Decisao::Adiar;
        }
        Decisao decisao = Decisao::Manter;
        for (const LinhaDeBloqueio& linha : r.linhas) {
            ado::Recordset rs = executa(ConsultaBloqueio(linha));
            if (rs.Eof() || rs.Fields(0).Value().toLongLong() < 1) {
                decisao = Decisao::Desfazer;
                break;
            }
        }
        if (tomada)
            solta();
        return decisao;
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        // Another program's lock, a database out of reach, or no time left: the rest waits too.
        a.parada = true;
        if (tomada)
            PassaPorCima(solta);
        return Decisao::Adiar;
    }
}

Decisao ArrumaRegistro(const Registro& r, Arrumacao& a)
{
    const Decisao decisao = ConsultaBanco(r, a);
    if (decisao == Decisao::Adiar || decisao == Decisao::Guardar)
        return decisao;
    const QByteArray final = QFile::encodeName(r.final);
    std::optional<IdArquivo> novo;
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
        } else if (e.tipo == 'A' && r.anterior && MesmoArquivo(*e.id, *r.anterior)) {
            antigos << e.caminho;
        }
    }
    if (!trabalho.isEmpty() && r.anterior)
        antigos.prepend(trabalho); // after an exchange of names, the older file is at the work name
    // Whole identities: a file the user wrote over or made again since is theirs.
    const auto anteriorEm = [&](const QByteArray& caminho) { return r.anterior && r.anterior->Em(caminho); };
    // The run's own file, where its identity leaves a doubt, only when it holds the run's bytes: read
    // within the tidying's wait, or the run waits, untouched, for a later one.
    const auto comBytes = [&](const QByteArray& caminho) {
        return novo->EmComBytes(caminho, [&](qsizetype bloco) { return a.Le(bloco); });
    };
    // Each: whether the run's file is there, none when its bytes were not read in time.
    std::optional<bool> novoNoFinal = false, novoNoTrabalho = false;
    if (novo && ((r.pendente && decisao == Decisao::Desfazer) || novo->resumo.isEmpty()))
        novoNoFinal = comBytes(final);
    if (novo && !trabalho.isEmpty() && novoNoFinal.has_value())
        novoNoTrabalho = comBytes(trabalho);
    if (!novoNoFinal.has_value() || !novoNoTrabalho.has_value())
        return Decisao::Adiar;
    // A doubt no digest settles (an earlier version's journal): the file and the journal stay.
    const bool emDuvida = novo && novo->resumo.isEmpty()
        && ((novo->Em(final) && !*novoNoFinal) || (!trabalho.isEmpty() && novo->Em(trabalho) && !*novoNoTrabalho));
    const auto feito = [&](const QByteArray& caminho, const QString& nota) {
        a.feitos.append({QFile::decodeName(caminho), nota});
    };
    if (r.pendente && decisao == Decisao::Manter) {
        for (const QByteArray& caminho : antigos)
            if (anteriorEm(caminho) && ::unlink(caminho.constData()) == 0)
                feito(caminho, u" (arquivo anterior, removido: a exportação que o substituiu foi confirmada)"_s);
    } else if (r.pendente) {
        const QByteArray* volta = nullptr;
        for (const QByteArray& caminho : antigos)
            if (!volta && anteriorEm(caminho))
                volta = &caminho;
        const auto devolve = [&] {
            if (::rename(volta->constData(), final.constData()) != 0)
                return false;
            feito(*volta, u" (arquivo anterior, devolvido ao nome "_s + QDir::toNativeSeparators(r.final) + u')');
            return true;
        };
        if (*novoNoFinal) {
            if (!volta || !devolve())
                ::unlink(final.constData());
        } else if (volta && !IdArquivo::DeArquivo(final)) {
            struct stat st {};
            if (::lstat(final.constData(), &st) != 0)
                devolve();
        }
    }
    if (*novoNoTrabalho && ::unlink(trabalho.constData()) == 0)
        feito(trabalho, u" (arquivo de trabalho, removido)"_s);
    for (const QByteArray& marca : marcas)
        ::unlink(marca.constData());
    for (const QByteArray& vazio : semIdentidade(r))
        removeVazio(vazio);
    SincronizaPasta(QFileInfo(r.final).absolutePath());
    // A file left in doubt that no digest settles keeps its journal, told with what was done.
    return emDuvida ? Decisao::Guardar : decisao;
}

void ArrumaDiario(const QString& pasta, Arrumacao& a)
{
    const QDir diario(PastaDiario());
    // Acted on only in a folder no one else may write, and only when the journal is the user's own.
    const bool pastaPropria = PastaDiarioDoUsuario();
    const bool inicio = pasta.isEmpty();
    // A start leaves alone, unopened, what an earlier one left to later.
    const QSet<QString> passa = inicio && pastaPropria
        ? passados(diario, diario.entryList({u"*"_s + SufixoDiario}, QDir::Files | QDir::Hidden), a)
        : QSet<QString>();
    if (inicio && pastaPropria)
        for (const QString& nome :
             diario.entryList({u"*"_s + SufixoDiario, u"*"_s + SufixoDiarioNovo}, QDir::Files | QDir::Hidden))
            if (!passa.contains(nome))
                removeSobra(QFile::encodeName(diario.filePath(nome)), nome.endsWith(SufixoDiarioNovo));
    const QString alvo = inicio ? QString() : QDir::cleanPath(QDir(pasta).absolutePath());
    bool cortou = false;
    for (const QString& nome : diario.entryList({u"*"_s + SufixoDiario}, QDir::Files | QDir::Hidden)) {
        if (passa.contains(nome))
            continue;
        const QByteArray caminho = QFile::encodeName(diario.filePath(nome));
        const int fd = abreDiario(caminho, O_RDWR);
        if (fd < 0)
            continue;
        struct stat st {};
        const bool proprio = pastaPropria && ::fstat(fd, &st) == 0 && DoUsuario(st) && st.st_nlink == 1;
        // A journal that does not read is kept: only a start tells of it.
        const auto r = Registro::Le(fd);
        const bool daPasta = r ? alvo.isEmpty() || QDir::cleanPath(QFileInfo(r->final).absolutePath()) == alvo
                               : alvo.isEmpty();
        // The journal read is still the one under its name.
        if (daPasta && !(r ? *r : Registro{}).Vivo(fd) && AindaNoNome(fd, caminho)) {
            a.feitos.clear();
            a.cortada = false;
            const Decisao decisao = r && proprio ? ArrumaRegistro(*r, a) : Decisao::Guardar;
            // Left to later starts: a kept journal (once told), and the first run whose file in doubt
            // this start could not read in time (an export into its folder reads it whole).
            const bool deixa = decisao == Decisao::Guardar || (decisao == Decisao::Adiar && a.cortada && !cortou);
            if (inicio && pastaPropria && deixa)
                a.deixados.append({nome, IdArquivo::DeDescritor(fd), a.banco.value_or(QString())});
            cortou = cortou || a.cortada;
            if (decisao == Decisao::Manter || decisao == Decisao::Desfazer) {
                ::unlink(caminho.constData());
            } else if (decisao == Decisao::Guardar) {
                a.guardados << DiarioGuardado::Le(fd, nome);
                a.guardados.last().feitos = a.feitos;
            }
        }
        ::close(fd);
    }
}

void DeixaDiarios(const Arrumacao& a)
{
    if (a.deixados.isEmpty())
        return;
    const QDir pasta(QDir(PastaDiario()).filePath(PastaDeixados));
    if (::mkdir(QFile::encodeName(pasta.path()).constData(), 0700) != 0 && errno != EEXIST)
        return;
    for (const Arrumacao::Deixado& d : a.deixados) {
        const QByteArray nome = QFile::encodeName(pasta.filePath(d.diario + u'@' + contextoDeixado(d.banco)));
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        const timespec tempos[2] = {{0, UTIME_OMIT},
                                    {time_t(d.id.mudanca / 1000000000LL), long(d.id.mudanca % 1000000000LL)}};
        if (EscreveTudo(fd, TextoIdentidade(d.id)) != 0 || ::futimens(fd, tempos) != 0)
            ::unlink(nome.constData());
        ::close(fd);
    }
}

qint64 DiariosAbertos()
{
    return diariosAbertos;
}

} // namespace arquivo_interno

using namespace arquivo_interno;

void ArquivoExportacao::Arruma()
{
    // A start waits a few seconds in all, before the main window shows.
    Arrumacao a;
    a.fim = std::chrono::steady_clock::now() + std::chrono::seconds(EsperaArrumacaoNoInicio);
    ArrumaDiario({}, a);
    try {
        AvisaGuardados(a.guardados);
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        return;
    }
    // Told: the next starts pass them over.
    DeixaDiarios(a);
}

void ArquivoExportacao::ArrumaPasta(const QString& pasta)
{
    // Inside the export's run: its one wait bounds this one's.
    Arrumacao a;
    ArrumaDiario(pasta, a);
}

} // namespace kadrel
