/*
 * Writes and reads back the journal of an export run. Diario::Cria makes a locked journal in the
 * user's own folder holding the "K" and "F" header lines, and Anota, Entra, Identifica, Anterior
 * and Pendente each append lines synced to disk, while Fecha unlinks the file. Registro::Le parses
 * a journal line by line and refuses it whole on any line it does not recognise; Vivo tells
 * whether the writer still runs. Lock rows are written by DescricaoNoDiario and LinhaNoDiario,
 * read by DescricaoDoDiario and LinhaDoDiario, and ConsultaBloqueio turns a read row into a count
 * query.
 */
#include "core/diario_exportacao.h"
#include "core/arquivo_exportacao_interno.h"
#include "core/datas_sql.h"
#include "platform/dialeto.h"
#include "platform/pastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace arquivo_interno {

namespace {

QByteArray lePequeno(const char* caminho)
{
    QFile f(QString::fromLatin1(caminho));
    // At most 4096 bytes, trimmed of surrounding whitespace; a file that does not open gives an
    // empty array, which callers take as unknown.
    return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}

QByteArray idBoot()
{
    // Differs on each boot, so a pid recorded before a reboot is not matched to an unrelated
    // process after it.
    return lePequeno("/proc/sys/kernel/random/boot_id");
}

// A process's start time (clock ticks after boot), field 22 of its stat.
QByteArray inicioProcesso(qint64 pid)
{
    const QByteArray stat = lePequeno(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    // The command name in parentheses may hold spaces, so fields are counted after the last ')'.
    // After ") " the first field is the state (field 3), which puts field 22 at index 19. For "123
    // (a b) S 1 …" the split begins at "S".
    const qsizetype fim = stat.lastIndexOf(')');
    if (fim < 0)
        return {};
    const QList<QByteArray> campos = stat.mid(fim + 2).split(' ');
    return campos.size() > 19 ? campos.at(19) : QByteArray();
}

QByteArray cod(const QString& texto)
{
    // Percent-encoding turns spaces and newlines into escapes, so a path never breaks the
    // journal's split on '\n' and ' '; decod reverses it.
    return QFile::encodeName(texto).toPercentEncoding();
}
QString decod(const QByteArray& campo)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(campo));
}

// A table's or a column's name as the journal keeps it and a statement takes it.
bool nomeSimples(const QString& nome)
{
    // A letter or '_' then up to 62 more, 63 characters at most: such a name goes into a statement
    // unquoted and into a journal line as one field.
    static const QRegularExpression forma(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    return forma.match(nome).hasMatch();
}

bool valorTravadaSimples(const QString& valor)
{
    static const QRegularExpression forma(u"^[A-Za-z0-9]{1,16}$"_s);
    return forma.match(valor).hasMatch();
}

using TipoChave = LinhaDeBloqueio::Tipo;

// A key's value as the journal writes it (digits, an ISO date) and back;
// an invalid QVariant when it is not of the column's kind.
QByteArray valorNoDiario(const QVariant& valor, TipoChave tipo)
{
    // A date becomes ISO text such as 2024-12-31 and a number its digits; an empty array marks a
    // value not of the column's kind, which LinhaNoDiario refuses.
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
        // Only the exact text the writer would produce is accepted: "007" parses as 7 but prints
        // as "7", so it is refused.
        return data.isValid() && data.toString(Qt::ISODate).toLatin1() == campo ? QVariant(data) : QVariant();
    }
    bool ok = false;
    const qlonglong numero = campo.toLongLong(&ok);
    return ok && QByteArray::number(numero) == campo ? QVariant(numero) : QVariant();
}
} // namespace

QString PastaDiario()
{
    return QDir(PastaPrograma()).filePath(QStringLiteral("exportacoes-em-curso"));
}

bool DoUsuario(const struct stat& st)
{
    // Owned by the effective user, with the write bit clear for group and others.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool PastaDiarioDoUsuario()
{
    // One descriptor for fstat and fchmod, so both act on the same folder; O_DIRECTORY refuses
    // anything that is not a folder.
    const int fd = ::open(QFile::encodeName(PastaDiario()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool nossa = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    // The mask keeps the permission bits and clears group and other write; if fchmod fails, the
    // folder is not taken as the user's.
    if (nossa && !DoUsuario(st))
        nossa = ::fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IWGRP | S_IWOTH)) == 0;
    ::close(fd);
    return nossa;
}

std::optional<QByteArray> DescricaoNoDiario(const LinhaDeBloqueio& linha)
{
    // Anything outside these shapes is refused rather than escaped, as is a row with no key
    // columns.
    if (!nomeSimples(linha.tabela) || !nomeSimples(linha.colunaTravada) || !valorTravadaSimples(linha.valorTravada)
        || linha.chaves.isEmpty())
        return std::nullopt;
    // Table PEDIDO, SITUACAO=EXP, keys NUM (number) and DATA (date) give "C PEDIDO SITUACAO=EXP
    // NUM:n DATA:d".
    QByteArray texto = "C " + linha.tabela.toLatin1() + ' ' + linha.colunaTravada.toLatin1() + '='
        + linha.valorTravada.toLatin1();
    for (const LinhaDeBloqueio::Chave& chave : linha.chaves) {
        if (!nomeSimples(chave.coluna))
            return std::nullopt;
        texto += ' ' + chave.coluna.toLatin1() + (chave.tipo == TipoChave::Data ? ":d" : ":n");
    }
    return texto;
}

std::optional<QByteArray> LinhaNoDiario(const LinhaDeBloqueio& linha)
{
    // The table is not checked here: AnotaBloqueio calls this only after DescricaoNoDiario
    // accepted the same row. Example: "L PEDIDO 42 2024-12-31".
    QByteArray texto = "L " + linha.tabela.toLatin1();
    for (const LinhaDeBloqueio::Chave& chave : linha.chaves) {
        const QByteArray valor = valorNoDiario(chave.valor, chave.tipo);
        if (valor.isEmpty())
            return std::nullopt;
        texto += ' ' + valor;
    }
    return texto;
}

std::optional<LinhaDeBloqueio> DescricaoDoDiario(const QList<QByteArray>& campos)
{
    LinhaDeBloqueio d;
    d.tabela = QString::fromLatin1(campos.value(1));
    const QList<QByteArray> travada = campos.value(2).split('=');
    d.colunaTravada = QString::fromLatin1(travada.value(0));
    d.valorTravada = QString::fromLatin1(travada.value(1));
    // The fields are read first because QList::value gives an empty array for a missing field.
    // Four fields ("C", table, locked, one key) is the least a description has.
    if (campos.size() < 4 || travada.size() != 2 || !nomeSimples(d.tabela) || !nomeSimples(d.colunaTravada)
        || !valorTravadaSimples(d.valorTravada))
        return std::nullopt;
    for (qsizetype i = 3; i < campos.size(); ++i) {
        const QList<QByteArray> coluna = campos[i].split(':');
        const QString nome = QString::fromLatin1(coluna.value(0));
        if (coluna.size() != 2 || !nomeSimples(nome) || (coluna[1] != "n" && coluna[1] != "d"))
            return std::nullopt;
        // The value stays empty; LinhaDoDiario fills it from an "L" line.
        d.chaves.append({nome, coluna[1] == "d" ? TipoChave::Data : TipoChave::Numero, {}});
    }
    return d;
}

std::optional<LinhaDeBloqueio> LinhaDoDiario(const QList<QByteArray>& campos, const LinhaDeBloqueio& descricao)
{
    // Exactly "L", the table and one value per described key.
    if (campos.value(1) != descricao.tabela.toLatin1() || campos.size() != 2 + descricao.chaves.size())
        return std::nullopt;
    // Column names and kinds come from the "C" line, values from this one.
    LinhaDeBloqueio l = descricao;
    for (qsizetype i = 0; i < l.chaves.size(); ++i) {
        l.chaves[i].valor = valorDoDiario(campos[2 + i], l.chaves[i].tipo);
        if (!l.chaves[i].valor.isValid())
            return std::nullopt;
    }
    return l;
}

QString ConsultaBloqueio(const LinhaDeBloqueio& linha)
{
    // Table and column names go in unquoted, relying on the nomeSimples checks made when the
    // journal was read. A number is quoted as text, and a date goes through FormataDataBanco for
    // the current database kind.
    QString sql = u"SELECT COUNT(*) FROM "_s + linha.tabela + u" WHERE "_s + linha.colunaTravada + u" = "_s
        + dialeto::TextoSql(linha.valorTravada);
    for (const LinhaDeBloqueio::Chave& chave : linha.chaves)
        sql += u" AND "_s + chave.coluna + u" = "_s
            + (chave.tipo == TipoChave::Data ? FormataDataBanco(chave.valor)
                                             : dialeto::TextoSql(chave.valor.toString()));
    return sql;
}

bool Registro::NomeDaExecucao(char tipo, const QByteArray& caminho) const
{
    const QString nome = QFile::decodeName(caminho);
    const QFileInfo info(nome);
    const QFileInfo deFinal(final);
    // Absolute, already clean (no "." or ".." parts), in the final file's folder, and starting
    // with its file name.
    if (!info.isAbsolute() || QDir::cleanPath(nome) != nome || info.path() != deFinal.path()
        || !info.fileName().startsWith(deFinal.fileName()))
        return false;
    // 'M' takes the pending suffix plus ".novo"; any kind other than T, M or P takes the previous
    // suffix.
    const QString sufixo = tipo == 'T' ? SufixoTrabalho
        : tipo == 'M'                  ? SufixoPendente + u".novo"_s
        : tipo == 'P'                  ? SufixoPendente
                                       : SufixoAnterior;
    // With final "/x/rel.csv", the part after "rel.csv" must be a dot and seven letters or digits,
    // then the suffix, as in ".a1B2c3D" plus SufixoTrabalho.
    static const QRegularExpression forma(u"^\\.[0-9A-Za-z]{7}$"_s);
    const QString resto = info.fileName().mid(deFinal.fileName().size());
    return resto.endsWith(sufixo) && forma.match(resto.chopped(sufixo.size())).hasMatch();
}

QByteArray TextoIdentidade(const IdArquivo& id, const char* muda)
{
    QByteArray t = QByteArray::number(id.dispositivo) + ' ' + QByteArray::number(id.no) + ' '
        + QByteArray::number(id.tamanho) + ' ' + QByteArray::number(id.modificacao) + ' '
        + QByteArray::number(id.mudanca);
    // Five fields, six with `muda`: Le takes 6 or 7 fields for "O" and 7 or 8 for "I".
    return *muda ? t + ' ' + muda : t;
}

QByteArray LeDiario(int fd)
{
    QByteArray texto;
    char bloco[4096];
    // pread at the bytes read so far leaves the descriptor's offset alone. The loop stops at end
    // of file, on an error, or once more than LimiteDiario bytes are held, a size Le refuses.
    for (ssize_t lidos; texto.size() <= LimiteDiario && (lidos = ::pread(fd, bloco, sizeof bloco, texto.size())) > 0;)
        texto.append(bloco, lidos);
    return texto;
}

Registro::Entrada* Registro::Ultima(char tipo)
{
    // Searched from the end, so the latest entry of that kind is found.
    const auto e = std::find_if(entradas.rbegin(), entradas.rend(), [&](const Entrada& x) { return x.tipo == tipo; });
    return e == entradas.rend() ? nullptr : &*e;
}

const Registro::Entrada* Registro::Ultima(char tipo) const
{
    // Reuses the non-const search, which changes nothing.
    return const_cast<Registro*>(this)->Ultima(tipo);
}

std::optional<Registro> Registro::Le(int fd)
{
    const QByteArray texto = LeDiario(fd);
    if (texto.size() > LimiteDiario)
        return std::nullopt;
    Registro r;
    // Device and inode are unsigned; size, mtime and ctime are signed. A sixth field other than
    // "~" or "+", or a number that does not parse, gives none.
    const auto idDeCampos = [](const QList<QByteArray>& c, int i) -> std::optional<IdArquivo> {
        bool ok[5] = {};
        IdArquivo d{c.value(i).toULongLong(&ok[0]), c.value(i + 1).toULongLong(&ok[1]),
                    c.value(i + 2).toLongLong(&ok[2]), c.value(i + 3).toLongLong(&ok[3]),
                    c.value(i + 4).toLongLong(&ok[4])};
        const QByteArray muda = c.value(i + 5);
        d.desde = muda == "~" ? IdArquivo::Desde::Nome
            : muda == "+"     ? IdArquivo::Desde::Escrita
                              : IdArquivo::Desde::Nada;
        if (!muda.isEmpty() && d.desde == IdArquivo::Desde::Nada)
            return std::nullopt;
        return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ? std::optional(d) : std::nullopt;
    };
    bool cabecalho = false;
    QList<QByteArray> linhas = texto.split('\n');
    // The final newline leaves an empty element; an empty journal then has no lines and fails the
    // header check.
    if (linhas.last().isEmpty())
        linhas.removeLast();
    for (const QByteArray& linha : std::as_const(linhas)) {
        const QList<QByteArray> c = linha.split(' ');
        const QByteArray tipo = c.value(0);
        // Only the first "K" and the first "F" are taken; a second one falls to the last branch
        // and refuses the journal. "N" needs "F" already read so NomeDaExecucao has the final
        // name.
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
            // No identity until an "I" line for that kind.
            r.entradas.append({c[1][0], QByteArray::fromPercentEncoding(c[2]), std::nullopt});
            if (!r.NomeDaExecucao(c[1][0], r.entradas.last().caminho))
                return std::nullopt;
        } else if (tipo == "I" && (c.size() == 7 || c.size() == 8) && c[1].size() == 1) {
            // The latest identity of the latest entry of that kind.
            Entrada* const e = r.Ultima(c[1][0]);
            if (!e)
                return std::nullopt;
            // The same file after a rename: its bytes' digest stays.
            const QByteArray resumo = e->id ? e->id->resumo : QByteArray();
            e->id = idDeCampos(c, 2);
            if (!e->id)
                return std::nullopt;
            e->id->resumo = resumo;
        } else if (tipo == "H" && c.size() == 3 && c[1].size() == 1 && c[2].size() == 64) {
            Entrada* const e = r.Ultima(c[1][0]);
            static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
            // "H" needs the entry's identity already read, matching the writer, which puts "I"
            // before "H" in one write.
            if (!e || !e->id || !hex.match(QString::fromLatin1(c[2])).hasMatch())
                return std::nullopt;
            e->id->resumo = QByteArray::fromHex(c[2]);
        } else if (tipo == "O" && (c.size() == 6 || c.size() == 7)) {
            r.anterior = idDeCampos(c, 1);
            if (!r.anterior)
                return std::nullopt;
        } else if (tipo == "B" && c.size() == 2) {
            // Each "B" starts the lock data afresh, so a later "B" replaces earlier session and
            // lock lines instead of adding to them.
            r.banco = decod(c[1]);
            r.sessao = 0;
            r.tabelas.clear();
            r.linhas.clear();
        } else if (tipo == "S" && c.size() == 2) {
            bool ok = false;
            r.sessao = c[1].toLongLong(&ok);
            // Pendente never writes a session of 0, so one read here is refused.
            if (!ok || r.sessao == 0)
                return std::nullopt;
        } else if (tipo == "C") {
            const auto d = DescricaoDoDiario(c);
            if (!d)
                return std::nullopt;
            r.tabelas.insert(d->tabela, *d);
        } else if (tipo == "L") {
            // An "L" row must belong to a table an earlier "C" line described.
            const auto d = r.tabelas.constFind(QString::fromLatin1(c.value(1)));
            const auto l = d == r.tabelas.cend() ? std::nullopt : LinhaDoDiario(c, *d);
            if (!l)
                return std::nullopt;
            r.linhas.append(*l);
        } else if (tipo == "P" && c.size() == 1) {
            r.pendente = true;
        } else {
            return std::nullopt;
        }
    }
    // Without "K" and "F", the journal belongs to no run.
    if (!cabecalho || r.final.isEmpty())
        return std::nullopt;
    return r;
}

bool Registro::Vivo(int fd) const
{
    // Getting the lock means no process holds it, so the writer is dead.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    if (errno == EWOULDBLOCK)
        return true;
    // When flock fails for another reason, the run counts as alive only if the boot and the
    // process start time both match. A start time written as "-" never matches, so it counts as
    // dead.
    return boot == idBoot() && inicio != "-" && inicioProcesso(pid) == inicio;
}

} // namespace arquivo_interno

using namespace arquivo_interno;

std::unique_ptr<ArquivoExportacao::Diario> ArquivoExportacao::Diario::Cria(const QString& caminhoFinal)
{
    const QString pasta = PastaDiario();
    errno = 0;
    // errno is cleared so a stale value is not reported; EACCES stands in when mkpath sets none.
    if (!QDir().mkpath(pasta)) {
        // The program's own folder: the message names it and what stands in its way.
        const QString motivo = MotivoSistema(errno ? errno : EACCES);
        throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
                   QStringLiteral("Path/File access error: %1 (%2)").arg(pasta, motivo), Causa::PastaDiario,
                   {QDir::toNativeSeparators(pasta), QDir::toNativeSeparators(ArquivoNoCaminho(pasta)), motivo});
    }
    // Closed to others' writes, for a later start to act on this run's journal; a folder no start would act
    // on keeps no run's journal: the export is refused.
    if (!PastaDiarioDoUsuario())
        throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
                   QStringLiteral("Path/File access error: %1 (not the user's own)").arg(pasta),
                   Causa::PastaDiarioAlheia, {QDir::toNativeSeparators(pasta)});
    const QByteArray boot = idBoot();
    const QByteArray inicio = inicioProcesso(::getpid());
    // Unknown boot or start time is written as "-", so "K" keeps its four fields, as Le requires.
    const QByteArray cabecalho = "K " + QByteArray::number(::getpid()) + ' ' + (boot.isEmpty() ? "-" : boot) + ' '
        + (inicio.isEmpty() ? "-" : inicio) + "\nF " + cod(caminhoFinal) + '\n';
    auto d = std::make_unique<Diario>();
    NovoArquivo novo{.pasta = pasta, .modo = O_RDWR, .permissoes = 0600, .parada = "diario-criado"};
    int numero = EEXIST;
    QString nome;
    // The header is written and synced on the descriptor in prepara, before the file gets its
    // name.
    novo.prepara = [&](int fd) {
        PontoDeParada("diario-trancado");
        int falha = EscreveTudo(fd, cabecalho);
        if (falha == 0 && ::fsync(fd) != 0)
            falha = errno;
        if (falha != 0)
            FalhaDiario(nome, falha);
        PontoDeParada("diario-escrito");
        return 0;
    };
    // Up to 100 names "pid.<random in base 36>.diario". EEXIST, ENOENT and EWOULDBLOCK lead to
    // another try; any other error ends the loop.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString base = QDir(pasta).filePath(QString::number(::getpid()) + u'.'
                                                  + QString::number(QRandomGenerator::global()->generate(), 36));
        nome = base + SufixoDiario;
        novo.nome = QFile::encodeName(nome);
        // Where no file can be made without a name: a name of its own, never read as a journal.
        novo.provisorio = QFile::encodeName(base + SufixoDiarioNovo);
        // Its lock held elsewhere only by a copy's start looking whether a file made under a name is left over,
        // a name taken, or the provisional one gone: a new one.
        if (const int fd = CriaInteiro(novo); fd >= 0) {
            d->fd = fd;
            d->caminho = nome;
            // Syncing the folder keeps the new name through a crash.
            if (!SincronizaPasta(pasta))
                FalhaDiario(nome, errno ? errno : EIO);
            return d;
        }
        numero = errno;
        if (numero != EEXIST && numero != ENOENT && numero != EWOULDBLOCK)
            break;
    }
    // A lock refused on every try is reported against the folder; any other failure names the last
    // journal name tried.
    if (numero == EWOULDBLOCK)
        FalhaArquivo(pasta, MotivoSistema(numero), Causa::TravaRecusada, pasta);
    FalhaDiario(nome, numero);
}

void ArquivoExportacao::Diario::Anota(const QByteArray& linha, bool comPasta)
{
    // Every line is on disk before Anota returns; comPasta also syncs the folder.
    int numero = EscreveTudo(fd, linha + '\n');
    if (numero == 0 && ::fsync(fd) != 0)
        numero = errno;
    if (numero == 0 && comPasta && !SincronizaPasta(PastaDiario()))
        numero = errno ? errno : EIO;
    if (numero != 0)
        FalhaDiario(caminho, numero);
}

void ArquivoExportacao::Diario::Entra(char tipo, const QString& arquivo)
{
    Anota(QByteArray("N ") + tipo + ' ' + cod(arquivo));
}

void ArquivoExportacao::Diario::Identifica(char tipo, const IdArquivo& id, const char* muda, const QByteArray& resumo)
{
    // The digest goes in as hex, 64 characters for SHA-256, the length Le checks.
    const QByteArray linha = QByteArray("I ") + tipo + ' ' + TextoIdentidade(id, muda);
    // One write: a journal with the identity has its digest.
    Anota(resumo.isEmpty() ? linha : linha + "\nH " + tipo + ' ' + resumo.toHex());
}

void ArquivoExportacao::Diario::Anterior(const IdArquivo& id, const char* muda)
{
    Anota("O " + TextoIdentidade(id, muda));
}

void ArquivoExportacao::Diario::Pendente(const QString& banco, qint64 sessao, const QList<QByteArray>& bloqueios)
{
    // "P" comes last and also syncs the folder, so a journal showing "P" has all its lock lines on
    // disk.
    Anota("B " + cod(banco));
    if (sessao != 0)
        Anota("S " + QByteArray::number(sessao));
    for (const QByteArray& linha : bloqueios)
        Anota(linha);
    Anota("P", true);
}

void ArquivoExportacao::Diario::Fecha()
{
    // A second call does nothing. The name is removed before the descriptor, and with it the lock,
    // goes.
    if (fd < 0)
        return;
    ::unlink(QFile::encodeName(caminho).constData());
    ::close(fd);
    fd = -1;
}

void ArquivoExportacao::AnotaBloqueio(const LinhaDeBloqueio& linha)
{
    // LinhaNoDiario runs only on a row whose description was accepted; a refusal from either goes
    // to FalhaArquivo.
    const auto descricao = DescricaoNoDiario(linha);
    const auto valores = descricao ? LinhaNoDiario(linha) : std::nullopt;
    if (!valores)
        FalhaArquivo(final_, u"lock row of a table, a column or a value the journal does not keep: "_s + linha.tabela);
    // The table described once, before its first row.
    if (!bloqueios_.contains(*descricao))
        bloqueios_.append(*descricao);
    bloqueios_.append(*valores);
}

} // namespace kadrel
