// The engine's files: one format with a magic header, a version, the kind
// ("C" the whole cube, "L" the layout, "D" the data), the length and a CRC-32
// of what follows. Everything is read and checked before the cube changes.
#include "platform/cubo/cubo_interno.h"

#include "platform/valor.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kadrel::cubo {

namespace {

// Every file starts with these bytes; Conteudo refuses anything that does not, before it reads any
// header field.
const QByteArray Magica = QByteArrayLiteral("KADRELCUBO\r\n\x1a\n");
// The format version written after the magic bytes; Conteudo refuses any other value with error
// 321, so a file of another version never reaches the readers below.
constexpr quint16 Versao = 1;
// Every stream that writes or reads these files is set to this version, so the byte forms of
// QString, double, bool and QDateTime stay the same on both sides.
constexpr auto VersaoStream = QDataStream::Qt_6_0;

// Raises error 321 from source "Cubo", which leaves the cube untouched because the readers throw
// before anything is installed.
[[noreturn]] void invalido(const QString& motivo)
{
    throw Erro(erros::ArquivoInvalido, QStringLiteral("Cubo"), QStringLiteral("Arquivo inválido: %1").arg(motivo));
}

} // namespace

// Table-driven CRC-32 over the content that follows the header: Envelope stores it and Conteudo
// compares it, so a changed or cut byte fails the check.
quint32 Crc32(const QByteArray& dados)
{
    // The 256-entry table is built on the first call only, since a local static is initialised
    // once, and each later call reuses it.
    static const std::array<quint32, 256> tabela = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts at all ones and is inverted at the end, so an empty content still gets a
    // non-zero checksum.
    quint32 c = 0xFFFFFFFFu;
    for (char b : dados)
        c = tabela[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

QByteArray Envelope(char tipo, const QByteArray& conteudo)
{
    // The header is 11 bytes after the magic: quint16 version (2), quint8 kind (1), quint32 length
    // (4) and quint32 CRC (4). Conteudo and LeCubo depend on these offsets.
    QByteArray r = Magica;
    QDataStream s(&r, QIODevice::WriteOnly | QIODevice::Append);
    s.setVersion(VersaoStream);
    // The length and the CRC both cover the content alone, not the header, so the reader can check
    // them before it parses anything.
    s << Versao << quint8(tipo) << quint32(conteudo.size()) << Crc32(conteudo);
    r.append(conteudo);
    return r;
}

// The content of a file of the kind `tipo` (or of `outro`, when given).
QByteArray Conteudo(const QByteArray& bytes, char tipo, char outro = 0)
{
    // Checks, in order, the magic, a whole header, the version, the kind, and then the length and
    // CRC of the rest. The first check that fails raises error 321 with its own reason.
    if (!bytes.startsWith(Magica))
        invalido(QStringLiteral("não é um arquivo de consulta."));
    // Only the 11 header bytes are read here; a file shorter than magic plus 11 bytes leaves the
    // stream short, which is reported as an incomplete header.
    QDataStream s(bytes.mid(Magica.size(), 11));
    s.setVersion(VersaoStream);
    quint16 versao = 0;
    quint8 t = 0;
    quint32 tamanho = 0, crc = 0;
    s >> versao >> t >> tamanho >> crc;
    if (s.status() != QDataStream::Ok)
        invalido(QStringLiteral("cabeçalho incompleto."));
    if (versao != Versao)
        invalido(QStringLiteral("versão %1 não suportada.").arg(versao));
    // The kind may be `tipo` or, when given, `outro`. For example, DeBytesDados passes 'D' and
    // 'C', so a whole cube's file is accepted where a data file is asked for.
    if (t != quint8(tipo) && (outro == 0 || t != quint8(outro))) {
        const auto nome = [](int k) {
            return k == 'C' ? QStringLiteral("cubo") : k == 'L' ? QStringLiteral("layout") : k == 'D' ? QStringLiteral("dados") : QStringLiteral("desconhecido");
        };
        invalido(QStringLiteral("arquivo de %1, esperado arquivo de %2.").arg(nome(t), nome(tipo)));
    }
    // Everything after the header is content. A file with extra trailing bytes fails the length
    // test below just as a cut one does.
    const QByteArray conteudo = bytes.mid(Magica.size() + 11);
    if (quint32(conteudo.size()) != tamanho || Crc32(conteudo) != crc)
        invalido(QStringLiteral("arquivo incompleto ou danificado."));
    return conteudo;
}

QByteArray LeArquivo(const QString& arquivo)
{
    // Failing to open raises AcessoArquivo with the system's reason, not error 321, so a caller
    // can tell a missing file from a bad one.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"),
                   QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f.errorString()));
    return f.readAll();
}

void GravaArquivo(const QString& arquivo, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds, so a
    // failed write leaves any earlier file in place.
    QSaveFile f(arquivo);
    // A short write counts as a failure too, because the byte count returned by write is compared
    // with the size given.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"),
                   QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

// Values of members with their kind: Null, integer, double, text, date,
// date and time, decimal.
void EscreveValor(QDataStream& s, const QVariant& v)
{
    // Tags: 0 Null, 1 integer, 2 double, 3 text, 4 date, 5 date and time, 6 decimal. LeValor must
    // read the same tags back.
    if (!v.isValid() || v.isNull()) {
        s << quint8(0);
        return;
    }
    // Decimal is tested before the switch because its type id is not one of the built-in ids
    // listed below; it is stored as its text.
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        s << quint8(6) << v.value<Decimal>().texto();
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    // Bool, Short and UInt are widened to qint64 under tag 1, so they come back as integers. For
    // example, true is written as 1 and read back as int 1.
    case QMetaType::Bool: s << quint8(1) << qint64(v.toLongLong()); return;
    case QMetaType::Double: s << quint8(2) << v.toDouble(); return;
    // A date is stored as its Julian day number, a single qint64 that QDate::fromJulianDay turns
    // back into the same date.
    case QMetaType::QDate: s << quint8(4) << qint64(v.toDate().toJulianDay()); return;
    case QMetaType::QDateTime: s << quint8(5) << v.toDateTime(); return;
    // Any other type is stored as its text and comes back as a QString.
    default: s << quint8(3) << v.toString(); return;
    }
}

// Reads one value written by EscreveValor, so the tag decides how many bytes follow.
QVariant LeValor(QDataStream& s)
{
    quint8 tipo = 0;
    s >> tipo;
    switch (tipo) {
    case 0: return Nulo();
    // An integer that fits in int comes back as int, otherwise as qlonglong. For example,
    // 3000000000 stays 64-bit and -5 becomes int.
    case 1: { qint64 i = 0; s >> i; return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(qlonglong(i)); }
    case 2: { double d = 0; s >> d; return d; }
    case 3: { QString t; s >> t; return t; }
    case 4: { qint64 j = 0; s >> j; return QDate::fromJulianDay(j); }
    case 5: { QDateTime d; s >> d; return d; }
    case 6: { QString t; s >> t; return QVariant::fromValue(Decimal::DeTexto(t)); }
    // An unknown tag sets ReadCorruptData. QDataStream keeps the first error status, so the
    // caller's status check catches it later.
    default: s.setStatus(QDataStream::ReadCorruptData); return {};
    }
}

template <typename T>
void EscreveVetor(QDataStream& s, const std::vector<T>& v)
{
    s << quint64(v.size());
    // The elements are written as raw bytes, as they lie in memory, after a quint64 count. LeVetor
    // reads them back the same way.
    s.writeRawData(reinterpret_cast<const char*>(v.data()), int(v.size() * sizeof(T)));
}

// Whether `quantos` items of at least `tamanho` bytes each can still be in the
// stream: a count a file declares is checked against the bytes it holds before
// anything is allocated for it.
bool Cabem(const QDataStream& s, quint64 quantos, quint64 tamanho)
{
    // A file's declared count is tested against the bytes left before anything is allocated. For
    // example, with 100 bytes left and 4-byte items, at most 25 items pass.
    return quantos <= quint64(std::max<qint64>(0, s.device()->bytesAvailable())) / tamanho;
}

template <typename T>
bool LeVetor(QDataStream& s, std::vector<T>& v, quint64 esperado)
{
    quint64 n = 0;
    s >> n;
    // The count must equal the expected row count as well as fit in the bytes left, so a column
    // can never hold a different number of rows than the data.
    if (s.status() != QDataStream::Ok || n != esperado || !Cabem(s, n, sizeof(T)))
        return false;
    // The resize happens only after the count is proven to fit, so a forged count cannot force a
    // huge allocation.
    v.resize(size_t(n));
    return s.readRawData(reinterpret_cast<char*>(v.data()), int(n * sizeof(T))) == qint64(n * sizeof(T));
}

} // namespace

// A QStringList as the stream writes it (a count, then each text), its count
// checked first: the stream's own reading reserves room for the whole count.
static void LeTextos(QDataStream& s, QStringList& textos)
{
    textos.clear();
    // The count is read as a quint32, the same form in which QDataStream writes a QStringList.
    quint32 n = 0;
    s >> n;
    if (s.status() != QDataStream::Ok)
        return;
    // Each serialised QString takes at least its 4-byte length field, so a count of n needs at
    // least 4n bytes left in the stream.
    if (!Cabem(s, n, sizeof(quint32)))
        invalido(QStringLiteral("layout danificado."));
    // The loop stops at the first failed read; the status it leaves is reported by LeLayoutLido's
    // later checks.
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        QString t;
        s >> t;
        textos.append(t);
    }
}

// Bytes written through a stream of the format's version.
template <typename F>
QByteArray Escrito(F escreve)
{
    // Every write goes through a stream set to VersaoStream, so content written here reads back
    // with the readers' stream settings.
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(VersaoStream);
    escreve(s);
    return b;
}

// ---- layout

struct LayoutLido {
    // A layout is read into this holder first; the cube takes it through instalaLayout only after
    // every check has passed.
    Cubo::Interno d;
    Titulo titulo;
    Cabecalho cabecalho;
    ConfiguracaoImpressao impressao;
};

static void EscreveLayout(QDataStream& s, const Cubo::Interno& d, const Titulo& t, const Cabecalho& c,
                          const ConfiguracaoImpressao& p)
{
    // The field order written here must match LeLayoutLido exactly: dimensions, fields, facts with
    // their views, dimension views, axes, switches, the two sorts, the filter, title, header and
    // margins.
    s << quint32(d.dims.size());
    for (const auto& x : d.dims)
        s << x->Nome << x->Coluna << qint32(x->Posicionamento) << qint32(x->ParteData) << x->Base
          << x->Configuracao.PrimeiraChave << x->Configuracao.SegundaChave;
    s << quint32(d.campos.size());
    for (const auto& x : d.campos)
        s << x->Nome << x->Coluna << qint32(x->Agregacao);
    s << quint32(d.fatos.size());
    for (size_t i = 0; i < d.fatos.size(); ++i) {
        const Fato& f = *d.fatos[i];
        const VisaoFato& v = *d.visoesFato[i];
        s << f.Nome << f.CampoFonte << f.Calculado << f.Formula << f.ChaveExtra;
        // The colour is written as a presence flag plus a value (0 when absent), so the optional
        // survives the round trip.
        s << v.Legenda << v.Visivel << v.Formato << v.Cor.has_value() << quint32(v.Cor.value_or(0)) << v.TamanhoFonte
          << v.Negrito;
    }
    s << quint32(d.visoesDim.size());
    for (const auto& v : d.visoesDim)
        s << v->Nome << v->Chave;
    // Axis 0 is the rows and 1 the columns, as stored, each with its dimension names, expansion
    // depth and tree switch.
    for (int e = 0; e < 2; ++e)
        s << d.eixo[e] << qint32(d.profundidade[e]) << d.arvore[e];
    s << d.troca << d.quebra << qint32(d.opcaoExibicao) << d.decrescente;
    // Each sort path is written raw through EscreveVetor; the reader refuses a path longer than 64
    // members.
    for (const auto& o : d.ordem) {
        s << o.ativa << o.fato;
        EscreveVetor(s, o.caminho);
    }
    // The filter's fields are written in the same order that LeLayoutLido reads them, followed by
    // its column path.
    s << d.filtro.ativo << d.filtro.dimensao << d.filtro.fato << d.filtro.valor << qint32(d.filtro.operador);
    EscreveVetor(s, d.filtro.caminhoColuna);
    s << t.Texto << t.TamanhoFonte << qint32(t.Ajuste) << c.Texto << qint32(c.Altura);
    s << p.MargemEsquerda << p.MargemDireita << p.MargemSuperior << p.MargemInferior << p.AjustaLargura;
}

namespace {

QString Milhares(qint64 n)
{
    // Formats a number with Brazilian Portuguese grouping for the messages; for example, 10000 is
    // shown as "10.000".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

// The start of a text too long to show whole in a message.
QString Inicio(const QString& texto)
{
    constexpr int Mostrado = 40;
    // Names and texts in messages are cut to 40 by NomeCortado, so a huge name cannot flood an
    // error message.
    return NomeCortado(texto, Mostrado);
}

// A name's start so, its breaks and invisible characters as codes: a message takes no lines from a name.
QString InicioDoNome(const QString& nome)
{
    // The cut name is then passed through NomeComCodigos, so line breaks or invisible characters
    // in a name cannot split or hide parts of a message.
    return NomeComCodigos(Inicio(nome));
}

} // namespace

namespace limites {

QString FalhaDaQuantidade(qint64 n, int limite, const QString& oque)
{
    // The message is empty when the count is within the limit. For example, n = 1001 with limit
    // 1000 gives "mais de 1.000 dimensões (o limite do cubo)."
    return n > limite ? u"mais de %1 %2 (o limite do cubo)."_s.arg(Milhares(limite), oque) : QString();
}

QString FalhaDoNome(const QString& texto)
{
    // ConfereNome decides the case, and each refusal names the limit that was passed.
    switch (ConfereNome(texto, Nome)) {
    case LimiteDoNome::Dentro: return {};
    case LimiteDoNome::Longo:
        return u"nome com mais de %1 caracteres (o limite do cubo): \"%2\"."_s.arg(Milhares(Nome), InicioDoNome(texto));
    case LimiteDoNome::MarcasDemais:
        return u"nome com mais de %1 marcas combinadas seguidas, acentos sobre uma só letra (o limite do cubo): "
               u"\"%2\"."_s.arg(MaximoMarcasSeguidas)
                   .arg(InicioDoNome(texto));
    case LimiteDoNome::ExpandeDemais:
        return u"nome com mais de %1 caracteres com as ligaduras e as formas de compatibilidade desfeitas (o limite "
               u"do cubo): \"%2\"."_s.arg(Milhares(Nome * ExpansaoMaxima), InicioDoNome(texto));
    }
    return {};
}

QString FalhaDoFormato(const QString& fato, const QString& formato)
{
    // The cheap UTF-16 length is tested first, so ContaCaracteres runs only on texts that may pass
    // the limit; the text is refused only when both exceed it.
    return formato.size() > Formato && ContaCaracteres(formato) > Formato
        ? u"formato de número do fato \"%1\" com mais de %2 caracteres (o limite do cubo)."_s.arg(InicioDoNome(fato),
                                                                                                  Milhares(Formato))
        : QString();
}

QString FalhaDaFormula(const QString& fato, const QString& formula)
{
    return formula.size() > Formula && ContaCaracteres(formula) > Formula
        ? u"fórmula do fato \"%1\" com mais de %2 caracteres (o limite do cubo)."_s.arg(InicioDoNome(fato),
                                                                                        Milhares(Formula))
        : QString();
}

QString FalhaDaFonte(double pontos)
{
    // Zero is allowed, meaning the grid's own size. A negative value or anything above 100 points
    // is refused.
    return pontos >= 0 && pontos <= Fonte ? QString()
                                          : u"tamanho de fonte fora do limite de 0 a %1 pontos."_s.arg(Fonte);
}

QString FalhaDaCor(const QString& fato, qint64 cor)
{
    // The colour is taken as qint64, so values that would not fit quint32 are also compared and
    // refused.
    return cor >= 0 && cor <= qint64(Cor)
        ? QString()
        : u"cor do fato \"%1\" fora do limite de 0 a %2."_s.arg(InicioDoNome(fato), Milhares(Cor));
}

QString FalhaDoTitulo(const QString& texto)
{
    // The title is bounded by the name limit of 1,000 characters and is shown cut with Inicio. No
    // codes are applied to it because it is not a key.
    return texto.size() > Nome && ContaCaracteres(texto) > Nome
        ? u"título com mais de %1 caracteres (o limite do cubo): \"%2\"."_s.arg(Milhares(Nome), Inicio(texto))
        : QString();
}

QString FalhaDoCabecalho(const QString& texto, int limite)
{
    // The limit defaults to limites::Cabecalho; ConfereTamanhos uses that default.
    return texto.size() > limite && ContaCaracteres(texto) > limite
        ? u"cabeçalho com mais de %1 caracteres (o limite do cubo): \"%2\"."_s.arg(Milhares(limite), Inicio(texto))
        : QString();
}

} // namespace limites

// Checks the file's sizes against what a cube may hold (limites, cubo.h), before
// anything is worked out from it: past a limit the file is refused, naming it.
static void ConfereTamanhos(const LayoutLido& l)
{
    const Cubo::Interno& d = l.d;
    const auto exige = [](const QString& falha) {
        if (!falha.isEmpty())
            invalido(falha);
    };
    // Counts are checked before any name is looked at, so a file declaring too many items fails on
    // its count.
    const auto quantos = [&](size_t n, int limite, const QString& oque) {
        exige(limites::FalhaDaQuantidade(qint64(n), limite, oque));
    };
    quantos(d.dims.size(), limites::Dimensoes, u"dimensões"_s);
    quantos(d.visoesDim.size(), limites::Dimensoes, u"visões de dimensão"_s);
    quantos(d.campos.size(), limites::Fatos, u"campos"_s);
    quantos(d.fatos.size(), limites::Fatos, u"fatos"_s);
    const auto nome = [&](const QString& texto) { exige(limites::FalhaDoNome(texto)); };
    for (const auto& x : d.dims) {
        nome(x->Nome);
        nome(x->Coluna);
        nome(x->Base);
    }
    for (const auto& x : d.campos) {
        nome(x->Nome);
        nome(x->Coluna);
    }
    for (const auto& v : d.visoesDim)
        nome(v->Nome);
    // Each axis's own count is bounded too, since an axis can list names that repeat or are
    // missing from the dimensions.
    for (const QStringList& eixo : d.eixo) {
        quantos(size_t(eixo.size()), limites::Dimensoes, u"dimensões num eixo"_s);
        for (const QString& x : eixo)
            nome(x);
    }
    for (const auto& o : d.ordem)
        nome(o.fato);
    nome(d.filtro.dimensao);
    nome(d.filtro.fato);
    for (size_t i = 0; i < d.fatos.size(); ++i) {
        const Fato& f = *d.fatos[i];
        const VisaoFato& v = *d.visoesFato[i];
        nome(f.Nome);
        nome(f.CampoFonte);
        // A caption is shown, never keyed: only its length is bounded.
        if (v.Legenda.size() > limites::Nome && ContaCaracteres(v.Legenda) > limites::Nome)
            invalido(u"nome com mais de %1 caracteres (o limite do cubo): \"%2\"."_s.arg(Milhares(limites::Nome),
                                                                                         InicioDoNome(v.Legenda)));
        // The format, formula, font and colour of each fact are checked against the fact's name,
        // so the message says which fact went past its limit.
        exige(limites::FalhaDoFormato(f.Nome, v.Formato));
        exige(limites::FalhaDaFormula(f.Nome, f.Formula));
        exige(limites::FalhaDaFonte(v.TamanhoFonte));
        if (v.Cor)
            exige(limites::FalhaDaCor(f.Nome, qint64(*v.Cor)));
    }
    // The title's font and text and the header's text and height close the checks. The height must
    // stay between 0 and limites::Altura.
    exige(limites::FalhaDaFonte(l.titulo.TamanhoFonte));
    exige(limites::FalhaDoTitulo(l.titulo.Texto));
    exige(limites::FalhaDoCabecalho(l.cabecalho.Texto));
    if (l.cabecalho.Altura < 0 || l.cabecalho.Altura > limites::Altura)
        invalido(u"altura do cabeçalho fora do limite de 0 a %1 pixels."_s.arg(Milhares(limites::Altura)));
}

static void LeLayoutLido(QDataStream& s, LayoutLido& l)
{
    Cubo::Interno& d = l.d;
    // Checks the stream status; it is called after each item, so a cut file stops at the first
    // incomplete record.
    const auto ok = [&] {
        if (s.status() != QDataStream::Ok)
            invalido(QStringLiteral("layout incompleto."));
    };
    quint32 n = 0;
    s >> n;
    ok();
    // Items are read one at a time and checked as they come, so a declared count larger than the
    // data fails at the first short item.
    for (quint32 i = 0; i < n; ++i) {
        auto x = std::make_unique<Dimensao>();
        qint32 pos = 0, parte = 0;
        s >> x->Nome >> x->Coluna >> pos >> parte >> x->Base >> x->Configuracao.PrimeiraChave >> x->Configuracao.SegundaChave;
        ok();
        x->Posicionamento = pos;
        x->ParteData = parte;
        d.dims.push_back(std::move(x));
    }
    s >> n;
    ok();
    for (quint32 i = 0; i < n; ++i) {
        auto x = std::make_unique<CampoFonte>();
        qint32 ag = 0;
        s >> x->Nome >> x->Coluna >> ag;
        ok();
        x->Agregacao = ag;
        d.campos.push_back(std::move(x));
    }
    s >> n;
    ok();
    for (quint32 i = 0; i < n; ++i) {
        auto f = std::make_unique<Fato>();
        auto v = std::make_unique<VisaoFato>();
        bool temCor = false;
        quint32 cor = 0;
        s >> f->Nome >> f->CampoFonte >> f->Calculado >> f->Formula >> f->ChaveExtra;
        s >> v->Legenda >> v->Visivel >> v->Formato >> temCor >> cor >> v->TamanhoFonte >> v->Negrito;
        ok();
        // A fact view carries no name of its own in the file; it takes its fact's name, keeping
        // fact and view paired by position.
        v->Nome = f->Nome;
        if (temCor)
            v->Cor = cor;
        d.fatos.push_back(std::move(f));
        d.visoesFato.push_back(std::move(v));
    }
    s >> n;
    ok();
    for (quint32 i = 0; i < n; ++i) {
        auto v = std::make_unique<VisaoDimensao>();
        s >> v->Nome >> v->Chave;
        ok();
        d.visoesDim.push_back(std::move(v));
    }
    // LeTextos may refuse a count the bytes cannot hold; a failed read of the depth or the tree
    // switch is caught by the later ok() calls.
    for (int e = 0; e < 2; ++e) {
        qint32 prof = 0;
        LeTextos(s, d.eixo[e]);
        s >> prof >> d.arvore[e];
        d.profundidade[e] = prof;
    }
    qint32 opcao = 0, operador = 0;
    s >> d.troca >> d.quebra >> opcao >> d.decrescente;
    d.opcaoExibicao = opcao;
    for (auto& o : d.ordem) {
        quint64 k = 0;
        s >> o.ativa >> o.fato >> k;
        ok();
        // A sort path longer than 64 members is refused before the resize, so a forged length
        // cannot allocate much memory.
        if (k > 64)
            invalido(QStringLiteral("layout danificado."));
        o.caminho.resize(size_t(k));
        s.readRawData(reinterpret_cast<char*>(o.caminho.data()), int(k * sizeof(quint32)));
    }
    s >> d.filtro.ativo >> d.filtro.dimensao >> d.filtro.fato >> d.filtro.valor >> operador;
    d.filtro.operador = operador;
    quint64 k = 0;
    s >> k;
    ok();
    if (k > 64)
        invalido(QStringLiteral("layout danificado."));
    d.filtro.caminhoColuna.resize(size_t(k));
    s.readRawData(reinterpret_cast<char*>(d.filtro.caminhoColuna.data()), int(k * sizeof(quint32)));
    qint32 ajuste = 0, altura = 0;
    s >> l.titulo.Texto >> l.titulo.TamanhoFonte >> ajuste >> l.cabecalho.Texto >> altura;
    l.titulo.Ajuste = ajuste;
    l.cabecalho.Altura = altura;
    s >> l.impressao.MargemEsquerda >> l.impressao.MargemDireita >> l.impressao.MargemSuperior
        >> l.impressao.MargemInferior >> l.impressao.AjustaLargura;
    // This single check covers every read since the path checks. Because the stream keeps its
    // first error, any failure among them is reported here.
    ok();
}

// What a layout read whole must hold: within the limits, its names and formulas holding together.
static void ConfereLayout(LayoutLido& l)
{
    Cubo::Interno& d = l.d;
    // Sizes are checked first, so formula parsing and the name checks never work on texts beyond
    // the limits.
    ConfereTamanhos(l);
    // Only calculated facts have formulas; each is parsed into d.formulas under its fact's name.
    for (const auto& f : d.fatos) {
        if (!f->Calculado)
            continue;
        // Refused as when it is typed, naming the fact it belongs to.
        try {
            d.formulas[f->Nome] = AnalisaFormula(f->Formula);
        } catch (const Erro& e) {
            // The parser's number and source are kept, and its message is prefixed with the fact's
            // name.
            throw Erro(e.numero(), e.origem(),
                       u"Fórmula do fato \"%1\": %2"_s.arg(InicioDoNome(f->Nome), e.descricao()));
        }
    }
    // What the cube refuses when it is built by hand is refused here too: the names must hold together.
    const QString falha = d.falhaDasDefinicoes();
    // Definitions that do not hold together are refused, then names that share a key, and finally
    // formula cycles, checked after the parsed formulas are in d.formulas.
    if (!falha.isEmpty())
        invalido(falha);
    // Names that are one by their key would take each other's totals.
    const QString mesmoNome = d.falhaDasChavesDosNomes();
    if (!mesmoNome.isEmpty())
        invalido(mesmoNome);
    // A formula that leads back to its own fact is refused as when it is typed.
    d.recusaCiclos();
}

static void LeLayout(QDataStream& s, LayoutLido& l)
{
    LeLayoutLido(s, l);
    ConfereLayout(l);
}

bool Cubo::LayoutLegivel(const QByteArray& bytes)
{
    // Any Erro raised while parsing the envelope or any item gives false. Only reading is tried;
    // ConfereLayout is not run.
    try {
        const ObjetoLayout objeto = LayoutDeBytes(bytes);
        for (const auto& item : objeto.itens_) {
            LayoutLido l;
            QDataStream s(item.layout);
            s.setVersion(VersaoStream);
            // Each item is parsed fully, so a later item that is cut short also makes the whole
            // file unreadable.
            LeLayoutLido(s, l);
        }
        return true;
    } catch (const Erro&) {
        return false;
    }
}

// Every dimension on an axis and every non-calculated fact finds its column
// in the data, as the grid and the chart ask for them (a dimension at hand may
// have been added after the data). Data without columns (a cube never bound)
// has nothing to check.
static void ConfereColunas(Cubo::Interno& d, const std::map<QString, ColunaDados>& dados)
{
    // Data without columns means a cube never bound, so there is nothing to check against.
    if (dados.empty())
        return;
    // The first dimension of each name, the last source field of each name, as the engine finds them.
    QHash<QString, const Dimensao*> dimensoes;
    // Insertion goes from last to first and insert replaces, so the first dimension of each name
    // is the one kept.
    for (auto it = d.dims.rbegin(); it != d.dims.rend(); ++it)
        dimensoes.insert((*it)->Nome, it->get());
    const auto campos = d.indiceCampos();
    TrabalhoFeito().Nomes += qint64(d.dims.size());
    // Dimensions need a categorical column and facts need a numeric one, matched without regard to
    // case through ChaveSemCaixa.
    const auto exige = [&](const QString& coluna, bool numerica) {
        const auto it = dados.find(Cubo::Interno::ChaveSemCaixa(coluna));
        if (it == dados.end() || !(numerica ? it->second.numerica : it->second.categorica))
            invalido(QStringLiteral("campo %1 ausente dos dados.").arg(InicioDoNome(coluna)));
    };
    for (const QStringList& eixo : d.eixo)
        for (const QString& nome : eixo) {
            ++TrabalhoFeito().Nomes;
            const Dimensao* x = dimensoes.value(nome, nullptr);
            // A date level uses its base dimension's column. For example, a year level of "Dia" is
            // checked against the column of "Dia".
            if (x && x->ParteData != SemParte)
                x = dimensoes.value(x->Base, nullptr);
            if (x)
                exige(x->Coluna, false);
        }
    for (const auto& f : d.fatos) {
        if (f->Calculado)
            continue;
        // With no field found, the fact's source field name, or its own name when that is empty,
        // is used as the column to look for.
        const QString nomeCampo = f->CampoFonte.isEmpty() ? f->Nome : f->CampoFonte;
        const CampoFonte* campo = d.campoDoFato(*f, campos);
        exige(campo ? campo->Coluna : nomeCampo, true);
    }
}

// ---- data

static void EscreveDados(QDataStream& s, const Cubo::Interno& d)
{
    // The row count comes first, and each column then holds exactly that many ids, numbers and
    // null flags.
    s << qint64(d.n) << quint32(d.dados.size());
    // In the order of their names in upper case, as files always held them.
    std::vector<std::pair<QString, const ColunaDados*>> colunas;
    for (const auto& [chave, c] : d.dados)
        colunas.emplace_back(c.nome.toUpper(), &c);
    // The sort is stable, so two columns whose upper-case names are equal keep the map's order.
    std::stable_sort(colunas.begin(), colunas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [maiusculas, coluna] : colunas) {
        const ColunaDados& c = *coluna;
        s << c.nome << c.categorica << c.numerica;
        if (c.categorica) {
            s << quint32(c.dicionario.size());
            for (const QVariant& v : c.dicionario)
                EscreveValor(s, v);
            EscreveVetor(s, c.ids);
        }
        if (c.numerica) {
            EscreveVetor(s, c.numeros);
            EscreveVetor(s, c.nulos);
        }
    }
}

static void LeDados(QDataStream& s, qint64& n, std::map<QString, ColunaDados>& dados)
{
    quint32 nColunas = 0;
    // Row and column counts are checked against the bytes left, so a forged count fails before any
    // vector is sized.
    s >> n >> nColunas;
    // Each row takes at least a byte in each column.
    if (s.status() != QDataStream::Ok || n < 0 || (nColunas == 0 && n > 0) || !Cabem(s, quint64(n), 1)
        || !Cabem(s, nColunas, 1))
        invalido(QStringLiteral("dados incompletos."));
    for (quint32 i = 0; i < nColunas; ++i) {
        ColunaDados c;
        s >> c.nome >> c.categorica >> c.numerica;
        // Bounded as every name a file brings, before it is upper-cased (which may grow it) or keyed.
        if (const QString falha = limites::FalhaDoNome(c.nome); !falha.isEmpty())
            invalido(u"coluna dos dados: "_s + falha);
        // A categorical column holds a dictionary of distinct values and one id per row pointing
        // into it.
        if (c.categorica) {
            quint32 nDic = 0;
            s >> nDic;
            if (s.status() != QDataStream::Ok || !Cabem(s, nDic, 1))
                invalido(QStringLiteral("dados incompletos."));
            for (quint32 k = 0; k < nDic && s.status() == QDataStream::Ok; ++k)
                c.dicionario.push_back(LeValor(s));
            if (!LeVetor(s, c.ids, quint64(n)))
                invalido(QStringLiteral("dados incompletos."));
            // Each id must index the dictionary. For example, with nDic = 3, an id of 3 is refused
            // as damaged data.
            for (quint32 id : c.ids)
                if (id >= nDic)
                    invalido(QStringLiteral("dados danificados."));
        }
        // A numeric column holds one number and one null flag per row, each vector exactly n long.
        if (c.numerica && (!LeVetor(s, c.numeros, quint64(n)) || !LeVetor(s, c.nulos, quint64(n))))
            invalido(QStringLiteral("dados incompletos."));
        if (s.status() != QDataStream::Ok)
            invalido(QStringLiteral("dados incompletos."));
        TrabalhoFeito().Registros += n;
        // Columns are keyed without case. If two columns share a key, emplace keeps the first and
        // drops the later one.
        const QString chave = Cubo::Interno::ChaveSemCaixa(c.nome);
        dados.emplace(chave, std::move(c));
    }
}

// ---- Cubo

static QByteArray LayoutInterno(const Cubo::Interno& d, const Titulo& t, const Cabecalho& c, const ConfiguracaoImpressao& p)
{
    return Escrito([&](QDataStream& s) { EscreveLayout(s, d, t, c, p); });
}

QByteArray Cubo::BytesLayout() const
{
    // A layout file holds one item, "Cubo" over "Layout", whose bytes are the inner layout stored
    // as a length-prefixed QByteArray.
    return Envelope('L', Escrito([&](QDataStream& s) {
                        s << quint32(1) << QStringLiteral("Cubo") << QStringLiteral("Layout")
                          << LayoutInterno(*d_, titulo_, cabecalho_, impressao_);
                    }));
}

ObjetoLayout Cubo::LayoutDeBytes(const QByteArray& bytes)
{
    const QByteArray conteudo = Conteudo(bytes, 'L');
    QDataStream s(conteudo);
    s.setVersion(VersaoStream);
    quint32 n = 0;
    s >> n;
    // Items are read until the count or the stream runs out; the check below then refuses a short
    // stream.
    ObjetoLayout o;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        ObjetoLayout::Item item;
        s >> item.nome >> item.sub >> item.layout;
        o.itens_.push_back(std::move(item));
    }
    // Trailing bytes after the last item are refused, just as a cut stream is.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        invalido(QStringLiteral("layout incompleto."));
    return o;
}

// Each distinct name is listed once, in the order first seen.
QStringList ObjetoLayout::Nomes() const
{
    QStringList r;
    for (const Item& i : itens_)
        if (!r.contains(i.nome))
            r.append(i.nome);
    return r;
}

// Every sub-name under `nome` is listed, repeats included, in file order.
QStringList ObjetoLayout::NomesSob(const QString& nome) const
{
    QStringList r;
    for (const Item& i : itens_)
        if (i.nome == nome)
            r.append(i.sub);
    return r;
}

void Cubo::AplicaLayout(const ObjetoLayout& layout, const QString& nome, const QString& sub)
{
    // The search does not stop at a match, so if several items share name and sub, the last one is
    // used.
    const ObjetoLayout::Item* item = nullptr;
    for (const auto& i : layout.itens_)
        if (i.nome == nome && i.sub == sub)
            item = &i;
    if (!item)
        falhaLayout(nome, sub);
    // Reading and checking come before instalaLayout, so a bad item raises error 321 with the cube
    // still as it was.
    LayoutLido l;
    QDataStream s(item->layout);
    s.setVersion(VersaoStream);
    LeLayout(s, l);
    // The views are told only after the new layout is in place.
    instalaLayout(l);
    alterado();
}

void Cubo::instalaLayout(LayoutLido& l)
{
    // All read: now the cube takes it.
    d_->dims = std::move(l.d.dims);
    // The fields were replaced, so camposFeitos is cleared and the field state is worked out
    // again.
    d_->campos = std::move(l.d.campos);
    d_->camposFeitos = false;
    d_->fatos = std::move(l.d.fatos);
    d_->visoesFato = std::move(l.d.visoesFato);
    d_->visoesDim = std::move(l.d.visoesDim);
    d_->formulas = std::move(l.d.formulas);
    // Names and citations are redone after the facts and formulas are moved in, since both are
    // read from them.
    d_->nomesAlterados();
    d_->refazCitacoes();
    for (int e = 0; e < 2; ++e) {
        d_->eixo[e] = l.d.eixo[e];
        d_->profundidade[e] = l.d.profundidade[e];
        d_->arvore[e] = l.d.arvore[e];
    }
    d_->troca = l.d.troca;
    d_->quebra = l.d.quebra;
    d_->opcaoExibicao = l.d.opcaoExibicao;
    d_->decrescente = l.d.decrescente;
    d_->ordem[0] = l.d.ordem[0];
    d_->ordem[1] = l.d.ordem[1];
    d_->filtro = l.d.filtro;
    // The member lists and the selection from the old layout are dropped, because positions under
    // the new layout may differ.
    d_->membros.clear();
    d_->selLinha = d_->selColuna = -1;
    titulo_ = l.titulo;
    cabecalho_ = l.cabecalho;
    impressao_ = l.impressao;
}

// Raises error 321 naming the missing name and sub; AplicaLayout calls it before reading anything.
void Cubo::falhaLayout(const QString& nome, const QString& sub)
{
    invalido(QStringLiteral("o layout não contém \"%1\" / \"%2\".").arg(InicioDoNome(nome), InicioDoNome(sub)));
}

QByteArray Cubo::BytesDados() const
{
    return Envelope('D', Escrito([&](QDataStream& s) { EscreveDados(s, *d_); }));
}

// A whole cube's file or a data file read to the end: the layout (cube only) and the data.
struct CuboLido {
    QByteArray layout;
    qint64 n = 0;
    std::map<QString, ColunaDados> dados;
};

// Reads the data of a 'D' file, or the layout bytes followed by the data of a 'C' file; trailing
// bytes are refused.
static CuboLido LeCubo(const QByteArray& bytes, char tipo, char outro = 0)
{
    const QByteArray conteudo = Conteudo(bytes, tipo, outro);
    QDataStream s(conteudo);
    s.setVersion(VersaoStream);
    CuboLido r;
    // The kind byte lies 2 bytes after the magic, past the quint16 version, so this tells which of
    // the accepted kinds was found.
    if (bytes.at(Magica.size() + 2) == 'C')
        s >> r.layout;
    LeDados(s, r.n, r.dados);
    if (!s.atEnd())
        invalido(QStringLiteral("arquivo danificado."));
    return r;
}

void Cubo::DeBytesDados(const QByteArray& bytes)
{
    // A whole cube's file serves too: its data is taken, its layout passed over.
    CuboLido lido = LeCubo(bytes, 'D', 'C');
    // Only the data is replaced; the layout stays. The data's columns are not checked against the
    // dimensions here.
    d_->instalaDados(lido.n, std::move(lido.dados));
    alterado();
}

QByteArray Cubo::BytesCubo() const
{
    // The layout is written as a QByteArray ahead of the data, so LeCubo can read it back whole.
    return Envelope('C', Escrito([&](QDataStream& s) {
                        s << LayoutInterno(*d_, titulo_, cabecalho_, impressao_);
                        EscreveDados(s, *d_);
                    }));
}

void Cubo::DeBytesCubo(const QByteArray& bytes)
{
    // Both parts are read and checked, and the columns matched against the layout, before
    // instalaLayout. A failure anywhere leaves the cube as it was.
    CuboLido lido = LeCubo(bytes, 'C');
    // The layout read once, checked against the data, then both taken.
    LayoutLido l;
    QDataStream t(lido.layout);
    t.setVersion(VersaoStream);
    LeLayout(t, l);
    // Checks the new layout against the new data, not against the data the cube held before.
    ConfereColunas(l.d, lido.dados);
    instalaLayout(l);
    d_->instalaDados(lido.n, std::move(lido.dados));
    alterado();
}

void Cubo::Salva(const QString& arquivo) const { GravaArquivo(arquivo, BytesCubo()); }
// The active switch is turned on only after a successful load; a refused file leaves it as it was.
void Cubo::Abre(const QString& arquivo)
{
    DeBytesCubo(LeArquivo(arquivo));
    DefineAtivo(true);
}
void Cubo::SalvaLayout(const QString& arquivo) const { GravaArquivo(arquivo, BytesLayout()); }
ObjetoLayout Cubo::CarregaLayout(const QString& arquivo) { return LayoutDeBytes(LeArquivo(arquivo)); }
void Cubo::SalvaDados(const QString& arquivo) const { GravaArquivo(arquivo, BytesDados()); }
void Cubo::CarregaDados(const QString& arquivo) { DeBytesDados(LeArquivo(arquivo)); }

} // namespace kadrel::cubo
