/*
 * Turns the rows of a recordset into a pivot table, with dimensions on two axes and facts in the
 * cells. Vincula reads each column the definitions name once, either as member ids over a
 * dictionary or as numbers with null flags. agrega then walks the rows once into leaf cells, each
 * keyed by a node of each axis's prefix tree (ArvoreEixo over MapaPlano), and folds every leaf
 * into the cells of all its prefixes, giving sub-totals and the grand total. valor reads a plain
 * fact from a cell's sum, count, minimum and maximum, or evaluates a calculated fact's formula on
 * an explicit stack with per-cell memos; posiciona orders each axis's lines and montaGrade lays
 * out the Grade. The setters change the definitions and call alterado; the readers call prepara,
 * which recomputes cells only while sujo is set and positions only while posicoesFeitas is
 * cleared, so definitions may change in any order between reads.
 */
#include "platform/cubo/cubo_interno.h"

#include "platform/texto.h"
#include "platform/valor.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kadrel::cubo {

namespace {

// The source every error raised here carries, beside its number and its text.
const QString Origem = QStringLiteral("Cubo");

// Throws an Erro; being noreturn, a caller's check-and-fail needs no return statement after it.
[[noreturn]] void falha(int numero, const QString& descricao)
{
    throw Erro(numero, Origem, descricao);
}

// A date level's member of a base value: (number, text); Null stays Null.
QVariant ValorNivel(const QVariant& base, int parte)
{
    // A value that is not a date (a text, a number) becomes Null just as an empty one does, so
    // such rows gather in the level's one Null member.
    if (!base.isValid() || base.isNull() || !EhData(base))
        return Nulo();
    const QDate d = ParaData(base).date();
    switch (parte) {
    case Ano: return d.year();
    // Months 1 to 3 are quarter 1: month 5 gives (5 - 1) / 3 + 1 = 2, month 12 gives 4.
    case Trimestre: return (d.month() - 1) / 3 + 1;
    case Mes: return d.month();
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday 7 into 1, Monday 1 into 2 and Saturday
    // 6 into 7.
    case DiaSemana: return d.dayOfWeek() % 7 + 1;   // 1 Sunday .. 7 Saturday
    default: return Nulo();
    }
}

QString TextoNivel(const QVariant& v, int parte)
{
    // A Null member has no text, so its header label is empty.
    if (v.isNull())
        return {};
    const int n = v.toInt();
    // Years, and any part not named here, show as the plain number; months and weekdays take their
    // names from NomeDoMes and NomeDoDiaDaSemana.
    switch (parte) {
    case Trimestre: return QStringLiteral("%1º Trimestre").arg(n);
    case Mes: return NomeDoMes(n);
    case DiaSemana: return NomeDoDiaDaSemana(n);
    default: return QString::number(n);
    }
}

// An item of one of the cube's lists by position from 0; error 9 outside.
template <typename T>
T& ItemEm(std::vector<std::unique_ptr<T>>& lista, int i, const char* oque)
{
    // A negative position and a position past the end both fail with ItemInexistente, naming what
    // was sought and the position.
    if (i < 0 || size_t(i) >= lista.size())
        falha(erros::ItemInexistente, QStringLiteral("%1 inexistente na posição %2.").arg(QString::fromUtf8(oque)).arg(i));
    return *lista[size_t(i)];
}

} // namespace

// ---- helpers shared by the engine's files

std::optional<double> Finito(std::optional<double> valor)
{
    // Infinities and NaN read as no value, so an overflowing sum or a 0/0 shows an empty cell
    // rather than inf or nan.
    return valor && std::isfinite(*valor) ? valor : std::nullopt;
}

QString TextoDeMembro(const QVariant& valor)
{
    // An invalid or Null member has an empty text; any other member takes the standard text of its
    // value.
    if (!valor.isValid() || valor.isNull())
        return {};
    return TextoPadrao(valor);
}

// The order of members, as -1, 0 or 1 like a comparator. Null comes before anything. Numbers
// compare with numbers and dates with dates. Any other pair compares as case-insensitive text, so
// a number against a text compares their texts.
int ComparaValores(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    // Two Nulls are equal; a Null against a value is smaller: Null against 5 gives -1, 5 against
    // Null gives 1.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // Bool and Decimal count as numbers, so true sorts with 1 and a Decimal 2.5 sorts between 2
    // and 3.
    const auto numerico = [](const QVariant& v) {
        const int t = v.metaType().id();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt
               || t == QMetaType::ULongLong || t == QMetaType::Bool || v.metaType() == QMetaType::fromType<Decimal>();
    };
    if (numerico(a) && numerico(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        if (std::isnan(x) || std::isnan(y)) // after every number, or the members' sort has no order
            return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id(), tb = b.metaType().id();
    // A date or a date-time on either side: both are turned into date-times before comparing.
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Everything else, texts included, compares as text ignoring case: "abc" against "ABC" gives
    // 0, and the stable sort in membrosDe then keeps their order of first appearance.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// ---- MapaPlano

void MapaPlano::reserva(size_t capacidade)
{
    // Rehashes into `capacidade` slots: the old arrays are moved out and each live entry (value >=
    // 0) is probed in again. The mask reaches every slot only when `capacidade` is a power of two.
    // n_ is left alone, since the number of entries does not change.
    std::vector<quint64> chaves = std::move(chaves_);
    std::vector<int> valores = std::move(valores_);
    chaves_.assign(capacidade, 0);
    // -1 marks an empty slot, so only values >= 0 may be stored; every caller here stores a node
    // or cell index.
    valores_.assign(capacidade, -1);
    mascara_ = capacidade - 1;
    for (size_t i = 0; i < valores.size(); ++i)
        if (valores[i] >= 0) {
            size_t p = mistura(chaves[i]) & mascara_;
            // Linear probing: try the next slot, wrapping around through the mask.
            while (valores_[p] >= 0)
                p = (p + 1) & mascara_;
            chaves_[p] = chaves[i];
            valores_[p] = valores[i];
        }
}

// Returns the value stored for `chave`, or stores `novo` and returns it. Callers pass the next
// free index, so getting that index back tells them the key was new.
int MapaPlano::obtem(quint64 chave, int novo)
{
    size_t p = mistura(chave) & mascara_;
    while (valores_[p] >= 0) {
        if (chaves_[p] == chave)
            return valores_[p];
        p = (p + 1) & mascara_;
    }
    chaves_[p] = chave;
    valores_[p] = novo;
    // Keeps the table at most half full: with 8 slots, the fifth entry makes 10 > 8 and the table
    // doubles to 16. The empty slots this leaves are what end every probe loop.
    if (++n_ * 2 > valores_.size())
        reserva(valores_.size() * 2);
    // `novo` is returned even when a rehash has just moved its slot.
    return novo;
}

// -1 when the key is absent: the probe stops at the first empty slot.
int MapaPlano::busca(quint64 chave) const
{
    size_t p = mistura(chave) & mascara_;
    while (valores_[p] >= 0) {
        if (chaves_[p] == chave)
            return valores_[p];
        p = (p + 1) & mascara_;
    }
    return -1;
}

// ---- ArvoreEixo

void ArvoreEixo::limpa()
{
    // Resets to one root node (index 0: the empty path, where the totals live) and an empty index
    // of (parent, member) pairs.
    nos.assign(1, No{});
    indice = MapaPlano();
}

int ArvoreEixo::filho(int pai, quint32 membro)
{
    // Packs the parent's index into the high 32 bits and the member id into the low ones: parent 3
    // with member 7 gives 3 << 32 | 7. Each (parent, member) pair names exactly one node.
    const quint64 chave = (quint64(quint32(pai)) << 32) | membro;
    const int novo = int(nos.size());
    const int achado = indice.obtem(chave, novo);
    // Getting the next index back means the child is new. It is appended at that index, one level
    // below its parent, and listed among the parent's children in the order the rows first reach
    // it.
    if (achado == novo) {
        No no;
        no.pai = pai;
        no.membro = membro;
        no.nivel = nos[size_t(pai)].nivel + 1;
        nos.push_back(std::move(no));
        nos[size_t(pai)].filhos.push_back(novo);
    }
    return achado;
}

int ArvoreEixo::busca(int pai, quint32 membro) const
{
    // The child of `pai` that holds that member, or -1; unlike filho, it adds nothing.
    return indice.busca((quint64(quint32(pai)) << 32) | membro);
}

std::vector<quint32> ArvoreEixo::caminho(int no) const
{
    std::vector<quint32> c;
    // Collects the members from the node up to the root (root excluded), then reverses them so the
    // path reads from the first level down. The root gives an empty path.
    for (; no > 0; no = nos[size_t(no)].pai)
        c.push_back(nos[size_t(no)].membro);
    std::reverse(c.begin(), c.end());
    return c;
}

// Follows a path from the root one member at a time. It returns -1 as soon as a step has no node
// (a member the current rows no longer have); the empty path gives the root.
int ArvoreEixo::doCaminho(const std::vector<quint32>& caminho) const
{
    int no = 0;
    for (quint32 m : caminho) {
        no = busca(no, m);
        if (no < 0)
            return -1;
    }
    return no;
}

// Work counters, one set per thread because of thread_local; every method here adds to the set of
// the thread that calls it.
Trabalho& TrabalhoFeito()
{
    thread_local Trabalho trabalho;
    return trabalho;
}

// ---- Interno

namespace {

// An index of names keeps the first fact of each.
void PrimeiroDoNome(QHash<QString, int>& indice, const QString& nome, int posicao)
{
    // A later position for a name already present does not replace it, so the first one stays.
    if (!indice.contains(nome))
        indice.insert(nome, posicao);
}

} // namespace

ColunaDados* Cubo::Interno::coluna(const QString& nome)
{
    // Columns are stored under ChaveSemCaixa of their name, so any spelling with the same key
    // finds the same column; nullptr when none was read.
    auto it = dados.find(ChaveSemCaixa(nome));
    return it == dados.end() ? nullptr : &it->second;
}

Dimensao* Cubo::Interno::dimensao(const QString& nome)
{
    Trabalho& t = TrabalhoFeito();
    // A linear search by exact name: the first dimension of a name wins, and each comparison
    // counts as name work.
    for (auto& d : dims) {
        ++t.Nomes;
        if (d->Nome == nome)
            return d.get();
    }
    return nullptr;
}

// Rebuilds both fact indexes (exact name and ChaveSemCaixa key) from the fact list in one pass,
// then marks them built. The method is const because these are caches that the lookups fill on
// demand.
void Cubo::Interno::refazNomes() const
{
    porNome.clear();
    porNomeSemCaixa.clear();
    porNome.reserve(qsizetype(fatos.size()));
    porNomeSemCaixa.reserve(qsizetype(fatos.size()));
    TrabalhoFeito().Nomes += qint64(fatos.size());
    // The first fact of a name wins, as a search from the first would find it.
    for (size_t i = 0; i < fatos.size(); ++i) {
        PrimeiroDoNome(porNome, fatos[i]->Nome, int(i));
        PrimeiroDoNome(porNomeSemCaixa, ChaveSemCaixa(fatos[i]->Nome), int(i));
    }
    nomesFeitos = true;
}

int Cubo::Interno::indiceFato(const QString& nome) const
{
    // Builds the indexes on first use after nomesFeitos was cleared; an unknown name gives -1.
    if (!nomesFeitos)
        refazNomes();
    ++TrabalhoFeito().Nomes;
    return porNome.value(nome, -1);
}

int Cubo::Interno::indiceCampo(const QString& nome) const
{
    Trabalho& t = TrabalhoFeito();
    // The field index is built once and then kept in step by AdicionaCampoFonte, which adds each
    // new field while camposFeitos is set.
    if (!camposFeitos) {
        porCampo.clear();
        porCampo.reserve(qsizetype(campos.size()));
        t.Nomes += qint64(campos.size());
        for (size_t i = 0; i < campos.size(); ++i)
            PrimeiroDoNome(porCampo, campos[i]->Nome, int(i));
        camposFeitos = true;
    }
    ++t.Nomes;
    return porCampo.value(nome, -1);
}

// Like indiceFato, but both the sought name and the stored names go through ChaveSemCaixa;
// formulas find their facts this way.
int Cubo::Interno::indiceFatoSemCaixa(const QString& nome) const
{
    if (!nomesFeitos)
        refazNomes();
    ++TrabalhoFeito().Nomes;
    return porNomeSemCaixa.value(ChaveSemCaixa(nome), -1);
}

// Counts how many times the formulas cite each name (by ChaveSemCaixa). `vezes` is 1 when a
// formula is added and -1 when one is removed. A key whose count drops to zero is removed, so
// contains() on citacoes tells whether any formula still names it.
void Cubo::Interno::cita(const NoFormula& arvore, int vezes)
{
    QStringList nomes;
    NomesDaFormula(arvore, nomes);
    TrabalhoFeito().Nomes += nomes.size();
    for (const QString& nome : nomes) {
        const QString chave = ChaveSemCaixa(nome);
        const int n = citacoes.value(chave) + vezes;
        // For example, a key at 1 with vezes -1 reaches 0 and is removed rather than stored as 0.
        if (n > 0)
            citacoes.insert(chave, n);
        else
            citacoes.remove(chave);
    }
}

// Recounts from scratch over every stored formula; a formula slot with no tree cites nothing.
void Cubo::Interno::refazCitacoes()
{
    citacoes.clear();
    for (const auto& [nome, arvore] : formulas)
        if (arvore)
            cita(*arvore, 1);
}

namespace {
[[noreturn]] void semColuna(const QString& coluna, const QString& quais)
{
    // `quais` says where the column was looked for; when it is empty, the message says "nos
    // dados".
    falha(erros::ItemInexistente,
          QStringLiteral("Campo inexistente %1: %2")
              .arg(quais.isEmpty() ? QStringLiteral("nos dados") : quais, NomeComCodigos(coluna)));
}
} // namespace

ColunaDados& Cubo::Interno::colunaDaDimensao(const Dimensao& d, const QString& quais)
{
    // A date level reads its base dimension's column, so the base must exist. Either way, the
    // column must have been read, and read as members (categorica).
    const Dimensao* base = d.ParteData != SemParte ? dimensao(d.Base) : nullptr;
    if (d.ParteData != SemParte && !base)
        falha(erros::ItemInexistente, QStringLiteral("Dimensão de data inexistente: %1").arg(NomeComCodigos(d.Base)));
    ColunaDados* c = coluna(base ? base->Coluna : d.Coluna);
    if (!c || !c->categorica)
        semColuna(base ? base->Coluna : d.Coluna, quais);
    return *c;
}

const Membros& Cubo::Interno::membrosDe(const Dimensao& d)
{
    // Member lists are cached by dimension name until something erases them: AdicionaDimensao
    // erases its own name and DefineAtivo(false) clears them all.
    auto it = membros.find(d.Nome);
    if (it != membros.end())
        return it->second;
    Membros m;
    const Dimensao* base = d.ParteData != SemParte ? dimensao(d.Base) : nullptr;
    // Throws before anything is cached when the column is missing or was not read as members.
    ColunaDados* c = &colunaDaDimensao(d);
    m.ids = &c->ids;
    // A date level maps each distinct date of the base column to its level's value. For Mes,
    // dictionary dates in months 5, 1 and 5 give members [5, 1] and mapa [0, 1, 0].
    if (base) {
        m.nivel = true;
        m.mapa.resize(c->dicionario.size());
        std::map<qint64, quint32> porNumero;
        for (size_t i = 0; i < c->dicionario.size(); ++i) {
            const QVariant v = ValorNivel(c->dicionario[i], d.ParteData);
            // Null takes the lowest key, so all of the column's Nulls share one member. Numbers
            // key by value, so two dates of the same month share a member.
            const qint64 k = v.isNull() ? std::numeric_limits<qint64>::min() : v.toLongLong();
            // emplace keeps an existing key's position: `novo` is false for a repeat, so only the
            // first value of each key is added, together with its text.
            auto [pos, novo] = porNumero.emplace(k, quint32(m.valores.size()));
            if (novo) {
                m.valores.push_back(v);
                m.textos.push_back(TextoNivel(v, d.ParteData));
            }
            m.mapa[i] = pos->second;
        }
    } else {
        // A plain dimension's members are the column's own dictionary, in order of first
        // appearance in the data, so a member id is its position in that dictionary.
        m.valores = c->dicionario;
        m.textos.reserve(m.valores.size());
        for (const QVariant& v : m.valores)
            m.textos.push_back(TextoDeMembro(v));
    }
    std::vector<quint32> ordem(m.valores.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = quint32(i);
    // A stable sort by ComparaValores, so members that compare equal (texts differing only in
    // case) keep their order of first appearance.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](quint32 a, quint32 b) { return ComparaValores(m.valores[a], m.valores[b]) < 0; });
    m.ordem.resize(ordem.size());
    // Inverts the sorted list into a rank per member: sorted [1, 0] gives ordem[1] = 0 and
    // ordem[0] = 1. posiciona can then compare two members by rank in constant time.
    for (size_t i = 0; i < ordem.size(); ++i)
        m.ordem[ordem[i]] = quint32(i);
    // Stored under the dimension's name, so later calls take the cached entry at the top.
    return membros.emplace(d.Nome, std::move(m)).first->second;
}

QHash<QString, const CampoFonte*> Cubo::Interno::indiceCampos() const
{
    // Maps every field by exact name, for one pass over the facts without searching the field list
    // each time.
    QHash<QString, const CampoFonte*> indice;
    indice.reserve(qsizetype(campos.size()));
    TrabalhoFeito().Nomes += qint64(campos.size());
    for (const auto& c : campos)
        indice.insert(c->Nome, c.get());
    return indice;
}

const CampoFonte* Cubo::Interno::campoDoFato(const Fato& f, const QHash<QString, const CampoFonte*>& indice) const
{
    ++TrabalhoFeito().Nomes;
    // A fact reads the field named by its CampoFonte, or the field with the fact's own name when
    // CampoFonte is empty; nullptr when no field has that name.
    return indice.value(f.CampoFonte.isEmpty() ? f.Nome : f.CampoFonte, nullptr);
}

const ColunaDados& Cubo::Interno::colunaDoFato(const Fato& f, const CampoFonte* campo, int& agregacao,
                                               const QString& quais)
{
    // With no field, the fact's name serves as the column name and the sum as the aggregation.
    // `agregacao` is written only after the column is found to exist and be numeric, since
    // semColuna throws.
    const QString nomeCampo = f.CampoFonte.isEmpty() ? f.Nome : f.CampoFonte;
    const ColunaDados* c = coluna(campo ? campo->Coluna : nomeCampo);
    if (!c || !c->numerica)
        semColuna(campo ? campo->Coluna : nomeCampo, quais);
    agregacao = campo ? campo->Agregacao : Soma;
    return *c;
}

// Aggregates the rows, keeping only those with a non-zero byte in `mascara`, or all rows when it
// is null, into cells keyed by (row node, column node). Each cell holds four doubles per plain
// fact: sum, count of non-null values, minimum and maximum. Trees, cells and accumulators all
// start empty, so the filter's second call replaces the first call's result.
void Cubo::Interno::agrega(const std::vector<quint8>* mascara)
{
    esqueceCalculos(); // their cells are made again
    for (int e = 0; e < 2; ++e)
        arv[e].limpa();
    celulas = MapaPlano();
    acum.clear();

    std::vector<const Membros*> ms[2];
    for (int e = 0; e < 2; ++e)
        for (Dimensao* d : dimsEixo[e])
            ms[e].push_back(&membrosDe(*d));

    // The non-calculated facts and their columns.
    fatoBase.assign(fatos.size(), -1);
    std::vector<const ColunaDados*> fonte;
    std::vector<int> codigo;
    nBase = 0;
    campoBase.clear();
    const auto indice = indiceCampos();
    for (size_t i = 0; i < fatos.size(); ++i) {
        if (fatos[i]->Calculado)
            continue;
        int agregacao = Soma;
        fatoBase[i] = nBase++;
        campoBase.push_back(campoDoFato(*fatos[i], indice));
        fonte.push_back(&colunaDoFato(*fatos[i], campoBase.back(), agregacao));
        codigo.push_back(agregacao);
    }
    // Doubles per cell: with 3 plain facts a cell takes 12, so cell 5's block starts at 60.
    const size_t passo = size_t(nBase) * 4;
    // Appends one cell's block: sums and counts start at 0, the minimum at +inf and the maximum at
    // -inf, so the first value replaces both.
    const auto novaCelula = [&]() {
        const size_t base = acum.size();
        acum.resize(base + passo);
        for (int f = 0; f < nBase; ++f) {
            acum[base + size_t(f) * 4 + 2] = std::numeric_limits<double>::infinity();
            acum[base + size_t(f) * 4 + 3] = -std::numeric_limits<double>::infinity();
        }
        // With no plain facts the step is 0 and acum never grows; the divisor 1 only keeps the
        // division defined.
        return int(base / (passo ? passo : 1));
    };
    // The cell of a (row node, column node) pair, created on first sight. The map's new index and
    // the new block's index agree, because both grow by one together.
    const auto indiceCelula = [&](int l, int c) {
        const quint64 chave = (quint64(quint32(l)) << 32) | quint32(c);
        const int atual = int(celulas.tamanho());
        const int i = celulas.obtem(chave, atual);
        if (i == atual)
            novaCelula();
        return i;
    };
    if (passo == 0)
        acum.reserve(0);

    // One pass over the rows: each row to its leaf cell.
    std::vector<std::array<int, 3>> folhas;   // row node, column node, cell
    int ultimaL = -1, ultimaC = -1, ultimaCel = -1;
    TrabalhoFeito().Registros += n;
    // Each row's member at every level of each axis is walked down that axis's tree, creating
    // nodes as needed. The node reached is the row's leaf on that axis, or the root when the axis
    // has no dimension.
    for (qint64 r = 0; r < n; ++r) {
        // Masked rows are skipped entirely and make no node, so members whose rows are all masked
        // disappear from the axis.
        if (mascara && !(*mascara)[size_t(r)])
            continue;
        int no[2] = {0, 0};
        for (int e = 0; e < 2; ++e)
            for (const Membros* m : ms[e])
                no[e] = arv[e].filho(no[e], m->doRegistro(size_t(r)));
        int cel;
        // Consecutive rows with the same leaf pair reuse the last cell without a map lookup.
        if (no[0] == ultimaL && no[1] == ultimaC) {
            cel = ultimaCel;
        } else {
            const int antes = int(celulas.tamanho());
            cel = indiceCelula(no[0], no[1]);
            // A cell index equal to the count before the call means the cell is new, so each leaf
            // cell is listed exactly once for the sub-totals below.
            if (cel == antes)
                folhas.push_back({no[0], no[1], cel});
            ultimaL = no[0];
            ultimaC = no[1];
            ultimaCel = cel;
        }
        // Taken after indiceCelula, which may append to acum and move its storage.
        double* a = acum.data() + size_t(cel) * passo;
        for (int f = 0; f < nBase; ++f, a += 4) {
            const ColunaDados* c = fonte[size_t(f)];
            // A null value adds nothing, not even to the count: rows with 4 and null give sum 4
            // and count 1.
            if (c->nulos[size_t(r)])
                continue;
            const double v = c->numeros[size_t(r)];
            a[0] += v;
            a[1] += 1;
            if (v < a[2] || std::isnan(v))
                a[2] = v; // NaN stays: no minimum is known past it
            if (v > a[3] || std::isnan(v))
                a[3] = v;
        }
    }
    // Sub-totals and totals: each leaf cell into every cell of its prefixes.
    for (const auto& [l0, c0, cel0] : folhas) {
        // Every ancestor of the leaf on the row tree (the leaf itself up through the root) is
        // paired with every ancestor on the column tree. A leaf two levels deep on rows and one
        // level on columns feeds 3 × 2 - 1 = 5 cells: every pair except its own.
        for (int l = l0; l >= 0; l = arv[0].nos[size_t(l)].pai) {
            for (int c = c0; c >= 0; c = arv[1].nos[size_t(c)].pai) {
                if (l == l0 && c == c0)
                    continue;
                ++TrabalhoFeito().Celulas;
                // The pointers are again taken after indiceCelula, which may grow acum; the leaf's
                // block b is read from the same array.
                const int alvo = indiceCelula(l, c);
                double* a = acum.data() + size_t(alvo) * passo;
                const double* b = acum.data() + size_t(cel0) * passo;
                for (int f = 0; f < nBase; ++f, a += 4, b += 4) {
                    a[0] += b[0];
                    a[1] += b[1];
                    // Minimum and maximum merge as in the row pass, so a NaN in a leaf spreads
                    // into every total above it.
                    if (b[2] < a[2] || std::isnan(b[2]))
                        a[2] = b[2];
                    if (b[3] > a[3] || std::isnan(b[3]))
                        a[3] = b[3];
                }
            }
        }
    }
    // Without rows the grand total still exists (empty).
    indiceCelula(0, 0);
}

void Cubo::Interno::calcula()
{
    // Does nothing unless something marked the cube sujo; otherwise it resolves each displayed
    // axis's dimensions and aggregates again.
    if (!sujo)
        return;
    // The first dimension of each name, as dimensao() finds it.
    QHash<QString, Dimensao*> porNome;
    porNome.reserve(qsizetype(dims.size()));
    TrabalhoFeito().Nomes += qint64(dims.size());
    // Inserting from the last dimension to the first lets the first dimension of a repeated name
    // overwrite the others.
    for (auto it = dims.rbegin(); it != dims.rend(); ++it)
        porNome.insert((*it)->Nome, it->get());
    for (int e = 0; e < 2; ++e) {
        dimsEixo[e].clear();
        // qualEixo(e) gives the stored axis shown as displayed axis e. A name with no dimension is
        // left out of the axis.
        for (const QString& nome : eixo[qualEixo(e)]) {
            ++TrabalhoFeito().Nomes;
            if (Dimensao* d = porNome.value(nome, nullptr))
                dimsEixo[e].push_back(d);
        }
    }
    // An inactive cube keeps no cells, so every base value reads as none. fatoBase is still
    // numbered, so valorBase finds each plain fact's slot and then finds no cell.
    if (!ativo) {
        esqueceCalculos();
        for (int e = 0; e < 2; ++e)
            arv[e].limpa();
        celulas = MapaPlano();
        acum.clear();
        fatoBase.assign(fatos.size(), -1);
        nBase = 0;
        for (size_t i = 0, b = 0; i < fatos.size(); ++i)
            if (!fatos[i]->Calculado)
                fatoBase[i] = int(b++);
        sujo = false;
        return;
    }
    agrega(nullptr);
    // The filter applies only when there is a row dimension and the filter's stored column path
    // still exists in this aggregation's column tree; otherwise the unfiltered cells stand.
    if (filtro.ativo && !dimsEixo[0].empty() && arv[1].doCaminho(filtro.caminhoColuna) >= 0) {
        // Members of the first row level kept by the filter, then the cube
        // again over their rows alone, so that the totals match what shows.
        const int fato = indiceFato(filtro.fato);
        const int noColuna = arv[1].doCaminho(filtro.caminhoColuna);
        const Membros& m = membrosDe(*dimsEixo[0][0]);
        std::vector<quint8> mantem(m.valores.size(), 0);
        for (int filho : arv[0].nos[0].filhos) {
            const std::optional<double> v = fato >= 0 && noColuna >= 0 ? valor(fato, filho, noColuna) : std::nullopt;
            const double x = v.value_or(0);   // a member without a value never passes
            bool ok = true;
            if (filtro.operador == FiltroIgual)
                ok = v.has_value() && std::abs(x - filtro.valor) < 1e-9;
            else if (filtro.operador == FiltroMaior)
                ok = v.has_value() && x > filtro.valor;
            else if (filtro.operador == FiltroMenor)
                ok = v.has_value() && x < filtro.valor;
            // Indexed by member id of the first row dimension; each first-level child node holds
            // one such id.
            mantem[arv[0].nos[size_t(filho)].membro] = ok;
        }
        std::vector<quint8> mascara(size_t(n), 0);
        // A row is kept when its first-level member passed. The second agrega then builds cells,
        // sub-totals and totals from those rows alone.
        for (qint64 r = 0; r < n; ++r)
            mascara[size_t(r)] = mantem[m.doRegistro(size_t(r))];
        agrega(&mascara);
    }
    sujo = false;
}

void Cubo::Interno::prepara()
{
    // Brings cells, positions and the visible fact views up to date before any read. Positions are
    // recomputed only when posicoesFeitas was cleared; the visible list is rebuilt on every call.
    calcula();
    if (!posicoesFeitas) {
        for (int e = 0; e < 2; ++e)
            posiciona(e);
        posicoesFeitas = true;
    }
    visoesVisiveis.clear();
    TrabalhoFeito().Posicoes += qint64(visoesFato.size());
    for (size_t i = 0; i < visoesFato.size(); ++i)
        if (visoesFato[i]->Visivel)
            visoesVisiveis.push_back(int(i));
}

std::optional<double> Cubo::Interno::valor(int fato, int noLinha, int noColuna)
{
    // No value for a fact outside the list, or for a node that a path lookup did not find (-1).
    if (fato < 0 || size_t(fato) >= fatos.size() || noLinha < 0 || noColuna < 0)
        return std::nullopt;
    if (!fatos[size_t(fato)]->Calculado)
        return valorBase(fato, noLinha, noColuna);
    // A calculated fact is evaluated through its formula; its results stay in calculos between
    // calls.
    try {
        return avaliaCalculado(fato, noLinha, noColuna);
    } catch (...) {
        // Results left half done would read as loops later.
        esqueceCalculos();
        throw;
    }
}

std::optional<double> Cubo::Interno::valorBase(int fato, int noLinha, int noColuna) const
{
    // Finds the cell by the same packed key agrega used. A calculated fact (slot -1) or a pair of
    // nodes without rows gives nothing.
    const int base = fatoBase[size_t(fato)];
    const int cel = celulas.busca((quint64(quint32(noLinha)) << 32) | quint32(noColuna));
    ++TrabalhoFeito().Celulas;
    if (base < 0 || cel < 0 || size_t(base) >= campoBase.size())
        return std::nullopt;
    const double* a = acum.data() + size_t(cel) * size_t(nBase) * 4 + size_t(base) * 4;
    // The field as aggregated: its code read now, as the caller may have changed it since.
    const CampoFonte* campo = campoBase[size_t(base)];
    const int codigo = campo ? campo->Agregacao : Soma;
    // A count gives an answer even with no rows: an empty cell counts 0 rather than nothing.
    if (codigo == Contagem)
        return a[1];
    // Any other aggregation over no non-null value gives nothing rather than 0.
    if (a[1] == 0)
        return std::nullopt;
    // Minimo and Maximo read their own slots and every other code reads the sum, each through
    // Finito, so a minimum of NaN gives nothing.
    switch (codigo) {
    case Minimo: return Finito(a[2]);
    case Maximo: return Finito(a[3]);
    default: return Finito(a[0]);
    }
}

namespace {

// A binary operation on two optional operands. A missing operand gives nothing, and so does a zero
// divisor (Media divides like Divisao). A non-finite result also gives nothing: pow(-8, 0.5) is
// NaN, so no value.
std::optional<double> Opera(NoFormula::Tipo tipo, std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return std::nullopt;
    double r = 0;
    switch (tipo) {
    case NoFormula::Soma: r = *a + *b; break;
    case NoFormula::Subtracao: r = *a - *b; break;
    case NoFormula::Produto: r = *a * *b; break;
    case NoFormula::Divisao:
    case NoFormula::Media:
        if (*b == 0)
            return std::nullopt;
        r = *a / *b;
        break;
    case NoFormula::Potencia: r = std::pow(*a, *b); break;
    // A node type with no binary meaning gives nothing.
    default: return std::nullopt;
    }
    return Finito(r);
}

} // namespace

// Evaluates a calculated fact at one cell without recursion. `pilha` holds the pending steps and
// `valores` the operands computed so far, so a deep formula, or a long chain of facts naming
// facts, costs heap rather than call stack.
std::optional<double> Cubo::Interno::avaliaCalculado(int fatoInicial, int linhaInicial, int colunaInicial)
{
    // A step enters a node (its operands pushed after it), combines its
    // operands' values once they are on `valores`, or closes a fact's result.
    enum Fase { Entra, Combina, FechaFato };
    struct Passo {
        Fase fase;
        const NoFormula* no;
        int linha, coluna;
        int fato;
    };
    std::vector<Passo> pilha;
    std::vector<std::optional<double>> valores;
    // Starts a fact. An unknown name (-1) or a missing formula gives nothing, and a plain fact
    // gives its cell value at once. A calculated fact is first looked up in calculos, keyed by
    // fact and cell, and otherwise scheduled.
    const auto entraFato = [&](int fato, int linha, int coluna) {
        if (fato < 0) {
            valores.push_back(std::nullopt);
            return;
        }
        if (!fatos[size_t(fato)]->Calculado) {
            valores.push_back(valorBase(fato, linha, coluna));
            return;
        }
        const auto it = formulas.find(fatos[size_t(fato)]->Nome);
        if (it == formulas.end() || !it->second) {
            valores.push_back(std::nullopt);
            return;
        }
        // try_emplace leaves an existing entry alone. A finished entry answers with its stored
        // value; one still in progress means the formula reached itself, which gives nothing.
        const auto [pos, novo] = calculos.try_emplace(ChaveCalculo{fato, linha, coluna});
        if (!novo) {
            // in progress: a formula that reaches itself
            valores.push_back(pos->second.emCurso ? std::nullopt : pos->second.valor);
            return;
        }
        // FechaFato is pushed first, so it runs after the whole formula and finds the formula's
        // value on top of `valores`.
        pilha.push_back({FechaFato, nullptr, linha, coluna, fato});
        pilha.push_back({Entra, it->second.get(), linha, coluna, -1});
    };
    const auto tira = [&] {
        const std::optional<double> v = valores.back();
        valores.pop_back();
        return v;
    };
    entraFato(fatoInicial, linhaInicial, colunaInicial);
    Trabalho& trabalho = TrabalhoFeito();
    while (!pilha.empty()) {
        ++trabalho.Celulas;
        const Passo p = pilha.back();
        pilha.pop_back();
        // Stores the finished value (made finite) in calculos and leaves it on `valores` for
        // whichever formula named this fact.
        if (p.fase == FechaFato) {
            Calculo& c = calculos[ChaveCalculo{p.fato, p.linha, p.coluna}];
            c.emCurso = false;
            c.valor = valores.back() = Finito(valores.back());
            continue;
        }
        const NoFormula& n = *p.no;
        if (p.fase == Entra) {
            // On entering a node, a number or a fact name yields its value now; an operation
            // schedules its Combina step beneath its operands.
            switch (n.tipo) {
            case NoFormula::Numero: valores.push_back(n.numero); break;
            // A name inside a formula is found through indiceFatoSemCaixa, the same lookup
            // FatoPorNomeSemCaixa uses; a name it does not find gives nothing.
            case NoFormula::Nome: entraFato(indiceFatoSemCaixa(n.nome), p.linha, p.coluna); break;
            case NoFormula::Percentual: {
                const auto it = percentuais.find(ChavePercentual{&n, p.linha, p.coluna});
                // Each percentage node keeps its result per cell in percentuais, so a formula that
                // reaches it twice computes it once.
                if (it != percentuais.end()) {
                    valores.push_back(it->second);
                    break;
                }
                // the column's total first, then the cell
                pilha.push_back({Combina, &n, p.linha, p.coluna, -1});
                pilha.push_back({Entra, n.a.get(), p.linha, p.coluna, -1});
                // Row node 0 is the row tree's root, which holds the column's total. Being pushed
                // last, it is evaluated first, so its value ends up below the cell's.
                pilha.push_back({Entra, n.a.get(), 0, p.coluna, -1});
                break;
            }
            default:
                // Combina goes beneath its operands. b is pushed before a, so a is evaluated first
                // and a's value ends up below b's, which is the order Combina pops them back in.
                pilha.push_back({Combina, &n, p.linha, p.coluna, -1});
                if (n.b)
                    pilha.push_back({Entra, n.b.get(), p.linha, p.coluna, -1});
                pilha.push_back({Entra, n.a.get(), p.linha, p.coluna, -1});
                break;
            }
            continue;
        }
        switch (n.tipo) {
        // Negativo has a single operand, a; its Entra step pushed no b, so Combina pops one value.
        case NoFormula::Negativo: {
            const auto a = tira();
            valores.push_back(a ? std::optional<double>(-*a) : std::nullopt);
            break;
        }
        case NoFormula::Percentual: {
            // The cell's value is on top and the total below it: 30 over a column total of 120
            // gives 0.25, while a zero or missing total gives nothing.
            const auto a = tira();
            const auto t = tira();
            const std::optional<double> r = !a || !t || *t == 0 ? std::nullopt : Finito(*a / *t);
            percentuais.emplace(ChavePercentual{&n, p.linha, p.coluna}, r);
            valores.push_back(r);
            break;
        }
        default: {
            // Binary nodes pop b, then a, restoring the operands' order for Opera.
            const auto b = tira();
            const auto a = tira();
            valores.push_back(Opera(n.tipo, a, b));
            break;
        }
        }
    }
    // The starting fact's value is the last one left on the stack.
    return valores.empty() ? std::nullopt : Finito(valores.back());
}

// The positions of a displayed axis at its expanded depth, sorted.
void Cubo::Interno::posiciona(int e)
{
    // Rebuilds the axis's positions together with the tree node each one shows: posicoes[e][i] and
    // nosPosicao[e][i] always describe the same line.
    posicoes[e].clear();
    nosPosicao[e].clear();
    const ArvoreEixo& a = arv[e];
    const auto& ds = dimsEixo[e];
    const int niveis = int(ds.size());
    // An axis without dimensions has a single position: the root, its whole total, not flagged as
    // a total.
    if (niveis == 0) {
        posicoes[e].push_back(PosicaoEixo{{}, false});
        nosPosicao[e].push_back(0);
        return;
    }
    // Levels 0 to prof are opened, so prof 0 shows the first level only; a stored depth past the
    // last level is clamped to it.
    const int prof = std::clamp(profundidade[qualEixo(e)], 0, niveis - 1);
    const bool emArvore = arvore[qualEixo(e)];
    // Sort of this axis's members by a cell of the other axis (axis code 1 sorts rows).
    const Ordem& ordemEixo = ordem[e == 0 ? EixoLinhas : EixoColunas];
    int noOutro = -1, fatoOrdem = -1;
    // A value sort needs its other-axis cell and its fact to still exist; if either is missing
    // (-1), the member order stands.
    if (ordemEixo.ativa) {
        noOutro = arv[1 - e].doCaminho(ordemEixo.caminho);
        fatoOrdem = indiceFato(ordemEixo.fato);
    }
    // Depth first on a stack of our own: an axis may hold any number of levels.
    // A frame holds a node's children in order and, on leaving it, the sub-total
    // line of the node (-1: none).
    struct Quadro {
        std::vector<int> filhos;
        size_t proximo = 0;
        int nivel = 0; // level of the children
        const Dimensao* d = nullptr;
        int total = -1;
    };
    Trabalho& trabalho = TrabalhoFeito();
    // Builds a frame for a node. Its children are sorted by member rank, descending when the
    // level's dimension has PrimeiraChave set. With an active value sort, they are then
    // stable-sorted by the fact's value at the cell they form with noOutro.
    const auto quadro = [&](int no, int total) {
        Quadro q;
        q.total = total;
        // A node without children gets a frame with no children, which only yields its sub-total
        // line when popped.
        if (a.nos[size_t(no)].filhos.empty())
            return q;
        q.nivel = a.nos[size_t(no)].nivel;
        q.d = ds[size_t(q.nivel)];
        const Membros& m = membrosDe(*q.d);
        const bool descendo = q.d->Configuracao.PrimeiraChave;
        q.filhos = a.nos[size_t(no)].filhos;
        trabalho.Posicoes += qint64(q.filhos.size());
        std::stable_sort(q.filhos.begin(), q.filhos.end(), [&](int x, int y) {
            const quint32 rx = m.ordem[a.nos[size_t(x)].membro], ry = m.ordem[a.nos[size_t(y)].membro];
            return descendo ? rx > ry : rx < ry;
        });
        if (noOutro >= 0 && fatoOrdem >= 0) {
            std::vector<std::pair<std::optional<double>, int>> pares;
            for (int f : q.filhos)
                pares.emplace_back(e == 0 ? valor(fatoOrdem, f, noOutro) : valor(fatoOrdem, noOutro, f), f);
            std::stable_sort(pares.begin(), pares.end(), [&](const auto& x, const auto& y) {
                // A missing value goes after every present one in either direction: ascending, 5,
                // none, 3 becomes 3, 5, none.
                if (!x.first || !y.first)
                    return x.first.has_value() && !y.first.has_value();
                return decrescente ? *x.first > *y.first : *x.first < *y.first;
            });
            for (size_t i = 0; i < pares.size(); ++i)
                q.filhos[i] = pares[i].second;
        }
        return q;
    };
    // Appends one position: the node's path from the root, and whether the line is a sub-total.
    const auto poe = [&](int no, bool total) {
        ++trabalho.Posicoes;
        posicoes[e].push_back(PosicaoEixo{a.caminho(no), total});
        nosPosicao[e].push_back(no);
    };
    std::vector<Quadro> pilha;
    pilha.push_back(quadro(0, -1));
    while (!pilha.empty()) {
        // q is a reference into pilha; nothing reads it after a push, since the push may move the
        // frames.
        Quadro& q = pilha.back();
        // A frame whose children are done is popped, and its sub-total line, if it has one,
        // follows all of its children's lines.
        if (q.proximo == q.filhos.size()) {
            const int total = q.total;
            pilha.pop_back();
            if (total >= 0)
                poe(total, true);
            continue;
        }
        const int f = q.filhos[q.proximo++];
        // A child is opened when its level is above the expanded depth; a child at the expanded
        // depth becomes a line by itself.
        const bool abre = q.nivel < prof;
        // In tree mode a member's own line comes before its children's lines, and no sub-total
        // lines are made.
        if (emArvore) {
            poe(f, false);
            if (abre)
                pilha.push_back(quadro(f, -1));
        } else if (abre) {
            // Outside tree mode an opened member has no line of its own. If its dimension has
            // SegundaChave set, a totals line follows its children. Region > City at depth 1 then
            // gives North/A, North/B, Total North, South/C, Total South.
            pilha.push_back(quadro(f, q.d->Configuracao.SegundaChave ? f : -1));
        } else {
            poe(f, false);
        }
    }
    // Every axis with dimensions ends with the grand total: empty path, root node, flagged as a
    // total.
    posicoes[e].push_back(PosicaoEixo{{}, true});
    nosPosicao[e].push_back(0);
}

int Cubo::Interno::dadoColuna(int coluna, int& visao) const
{
    // A data column (headers excluded) is a column position times the number of visible views,
    // plus a view. With 2 views, column 5 is position 2 and visible view 1, and `visao` receives
    // that view's index. -1 when out of range or when no view is visible.
    const int nv = int(visoesVisiveis.size());
    if (nv == 0 || coluna < 0 || coluna >= nv * int(posicoes[1].size()))
        return -1;
    visao = visoesVisiveis[size_t(coluna % nv)];
    return coluna / nv;
}

void Cubo::Interno::montaGrade()
{
    // Lays out the whole grid. Header rows are the displayed column levels plus one row of fact
    // captions. Header columns are one per displayed row level, or a single one in tree mode or
    // without row levels. With 2 row levels shown, 1 column level, 3 row positions, 4 column
    // positions and 2 views, this gives 2 header columns, 2 header rows and a 5 × 10 grid.
    prepara();
    Grade& g = grade;
    g = Grade{};
    const int nv = int(visoesVisiveis.size());
    const auto nivelExibido = [&](int e) {
        const int niveis = int(dimsEixo[e].size());
        // The number of levels displayed: the clamped expanded depth plus one, or 0 without
        // dimensions.
        return niveis == 0 ? 0 : std::clamp(profundidade[qualEixo(e)], 0, niveis - 1) + 1;
    };
    const int nivL = nivelExibido(0), nivC = nivelExibido(1);
    const bool arvL = arvore[qualEixo(0)];
    g.ColunasCabecalho = (nivL == 0 || arvL) ? 1 : nivL;
    g.LinhasCabecalho = nivC + 1;
    const int nPosL = int(posicoes[0].size()), nPosC = int(posicoes[1].size());
    g.Linhas = g.LinhasCabecalho + nPosL;
    g.Colunas = g.ColunasCabecalho + nPosC * nv;
    g.Celulas.assign(size_t(g.Linhas) * size_t(g.Colunas), CelulaGrade{});
    // Every step below writes cells of this grid: its size bounds their work.
    TrabalhoFeito().Celulas += qint64(g.Celulas.size());

    // Each part writes its own area: corner, column headers, fact captions (the last header row),
    // row headers and data. Column headers are written only when there are column levels.
    montaCanto();
    if (nivC > 0)
        montaCabecalhoColunas(nivC);
    montaLegendasFatos(nivC);
    montaCabecalhoLinhas(nivL, arvL);
    montaDados();
    gradeFeita = true;
}

namespace {

// The label continues the span of the same level at the position before: the
// labels of a position outside tree mode are one per level, from the first.
bool continuaRotulo(const std::vector<Cubo::Interno::Rotulo>& anterior, const Cubo::Interno::Rotulo& x)
{
    // A label merges with the previous position's when that position has a label at the same list
    // index with the same level and key. A position's own labels carry keys unique to it, so only
    // shared prefixes merge.
    ++TrabalhoFeito().Posicoes;
    const size_t i = size_t(x.nivel);
    return i < anterior.size() && anterior[i].nivel == x.nivel && anterior[i].chave == x.chave;
}

} // namespace

// Builds the header labels of each position of axis e: one per level shown (nivelMax), or one per
// position in tree mode. A label's key is its prefix's node when it may merge with the next
// position's same label, and a value unique to the position (-i - 1) when it may not. The grand
// total's key is the lowest qint64.
std::vector<std::vector<Cubo::Interno::Rotulo>> Cubo::Interno::rotulos(int e, int nivelMax, bool emArvore)
{
    // Each level's members and whether its headers are in bold, looked up once.
    const size_t niveis = dimsEixo[e].size();
    std::vector<const Membros*> membrosNivel(niveis);
    std::vector<quint8> destaque(niveis, 0);
    QHash<QString, bool> chaveVisao;
    // Views are read from last to first, so the first view of a name sets the bold flag.
    for (auto it = visoesDim.rbegin(); it != visoesDim.rend(); ++it)
        chaveVisao.insert((*it)->Nome, (*it)->Chave);
    for (size_t l = 0; l < niveis; ++l) {
        membrosNivel[l] = &membrosDe(*dimsEixo[e][l]);
        destaque[l] = chaveVisao.value(dimsEixo[e][l]->Nome, false);
    }
    Trabalho& trabalho = TrabalhoFeito();
    trabalho.Nomes += qint64(niveis + visoesDim.size());
    const auto texto = [&](int nivel, quint32 membro) -> const QString& {
        return membrosNivel[size_t(nivel)]->textos[membro];
    };
    const auto destacada = [&](int nivel) { return destaque[size_t(nivel)] != 0; };
    const QString total = QStringLiteral("Total");
    constexpr qint64 ChaveTotalGeral = std::numeric_limits<qint64>::min();
    const ArvoreEixo& a = arv[e];
    std::vector<std::vector<Rotulo>> r(posicoes[e].size());
    std::vector<int> prefixos; // the node of each prefix of the position's path
    for (size_t i = 0; i < posicoes[e].size(); ++i) {
        const PosicaoEixo& p = posicoes[e][i];
        const int k = int(p.Caminho.size());
        const qint64 propria = -qint64(i) - 1;
        trabalho.Posicoes += k + 1;
        if (emArvore) {
            // In tree mode each position shows one label, one level wide: its last member's text
            // at that member's level, or "Total" for the empty path.
            Rotulo x{k == 0 ? total : texto(k - 1, p.Caminho.back()),
                     propria,
                     std::max(k - 1, 0),
                     p.Total,
                     1,
                     k > 0 && destacada(k - 1)};
            r[i].push_back(x);
            continue;
        }
        prefixos.assign(size_t(k), 0);
        // Walks up from the position's node through its parents to record the node of every
        // prefix: prefixos[l] is the node of the first l + 1 members.
        for (int l = k - 1, no = nosPosicao[e][i]; l >= 0; --l, no = a.nos[size_t(no)].pai)
            prefixos[size_t(l)] = no;
        for (int l = 0; l < nivelMax; ++l) {
            if (l < k) {
                const bool ultimo = l == k - 1;
                // The last member of a sub-total, or of a position shorter than the levels shown,
                // spans the remaining levels: at level 1 of 3 it is 2 levels wide. A sub-total's
                // label puts "Total " before the member.
                if (ultimo && (p.Total || k < nivelMax)) {
                    // a sub-total (or a collapsed tree parent) spans the levels below
                    r[i].push_back(
                        Rotulo{(p.Total ? total + QLatin1Char(' ') : QString()) + texto(l, p.Caminho[size_t(l)]),
                               propria, l, p.Total, nivelMax - l, destacada(l)});
                    break;
                }
                // A member above the last keys on its prefix node, so the same parent member at
                // consecutive positions merges into one header.
                r[i].push_back(Rotulo{texto(l, p.Caminho[size_t(l)]), prefixos[size_t(l)], l, false, 1, destacada(l)});
            } else {
                // Only the empty path reaches here, at level 0; it becomes a single grand-total
                // label spanning all levels.
                r[i].push_back(Rotulo{total, ChaveTotalGeral, 0, true, nivelMax, false});
                break;
            }
        }
    }
    return r;
}

void Cubo::Interno::montaCanto()
{
    Grade& g = grade;
    // Every cell where header rows meet header columns is a corner. When there is more than one,
    // the top-left cell spans them all and the others get zero spans, which marks a cell covered
    // by another cell's span.
    for (int l = 0; l < g.LinhasCabecalho; ++l)
        for (int c = 0; c < g.ColunasCabecalho; ++c)
            g.Celula(l, c).Tipo = CelulaGrade::Canto;
    if (g.LinhasCabecalho > 1 || g.ColunasCabecalho > 1) {
        g.Celula(0, 0).Linhas = g.LinhasCabecalho;
        g.Celula(0, 0).Colunas = g.ColunasCabecalho;
        for (int l = 0; l < g.LinhasCabecalho; ++l)
            for (int c = 0; c < g.ColunasCabecalho; ++c)
                if (l || c)
                    g.Celula(l, c).Linhas = g.Celula(l, c).Colunas = 0;
    }
}

void Cubo::Interno::montaCabecalhoColunas(int nivC)
{
    Grade& g = grade;
    const int nv = int(visoesVisiveis.size());
    const int nPosC = int(posicoes[1].size());
    // Column labels go in rows 0 to nivC - 1; column position p owns nv grid columns starting at
    // ColunasCabecalho + p × nv.
    const auto r = rotulos(1, nivC, false);
    std::vector<int> inicio(size_t(g.LinhasCabecalho), 0); // where each level's last span starts
    for (int p = 0; p < nPosC; ++p) {
        for (const Rotulo& x : r[size_t(p)]) {
            const int c0 = g.ColunasCabecalho + p * nv;
            // With no visible view the positions own no grid columns, so nothing is drawn.
            if (nv == 0)
                continue;
            if (p > 0 && continuaRotulo(r[size_t(p - 1)], x)) {
                // widen the span that started to the left
                const int c = inicio[size_t(x.nivel)];
                for (int k = 0; k < nv; ++k) {
                    CelulaGrade& cc = g.Celula(x.nivel, c0 + k);
                    cc.Tipo = CelulaGrade::CabecalhoColuna;
                    cc.Linhas = cc.Colunas = 0;
                }
                // The starting cell grows by one position's nv columns: with 2 views, a member
                // over 3 column positions spans 6.
                g.Celula(x.nivel, c).Colunas += nv;
                continue;
            }
            // A new span: its start column is remembered for the labels that continue it.
            inicio[size_t(x.nivel)] = c0;
            CelulaGrade& cel = g.Celula(x.nivel, c0);
            cel.Tipo = CelulaGrade::CabecalhoColuna;
            cel.Texto = x.texto;
            cel.Nivel = x.nivel;
            cel.Total = x.total;
            cel.Destacada = x.destaque;
            cel.Colunas = nv;
            // The label spans nv columns and x.alcance rows (a sub-total covers the levels below
            // it); every other cell of that block is marked covered.
            cel.Linhas = x.alcance;
            for (int l = x.nivel; l < x.nivel + x.alcance; ++l)
                for (int k = 0; k < nv; ++k)
                    if (l != x.nivel || k != 0) {
                        g.Celula(l, c0 + k).Tipo = CelulaGrade::CabecalhoColuna;
                        g.Celula(l, c0 + k).Linhas = g.Celula(l, c0 + k).Colunas = 0;
                    }
        }
    }
}

void Cubo::Interno::montaLegendasFatos(int nivC)
{
    Grade& g = grade;
    const int nv = int(visoesVisiveis.size());
    const int nPosC = int(posicoes[1].size());
    // Each column position repeats the captions of the visible views in the last header row,
    // flagged as total under a total position.
    for (int p = 0; p < nPosC; ++p)
        for (int k = 0; k < nv; ++k) {
            CelulaGrade& cel = g.Celula(nivC, g.ColunasCabecalho + p * nv + k);
            cel.Tipo = CelulaGrade::CabecalhoColuna;
            cel.Texto = visoesFato[size_t(visoesVisiveis[size_t(k)])]->Texto();
            cel.VisaoFato = visoesVisiveis[size_t(k)];
            cel.Nivel = nivC;
            cel.Total = posicoes[1][size_t(p)].Total;
        }
}

void Cubo::Interno::montaCabecalhoLinhas(int nivL, bool arvL)
{
    Grade& g = grade;
    const int nPosL = int(posicoes[0].size());
    // Without row levels there is one "Total" label in column 0, taken from the tree branch of
    // rotulos. Tree mode gives one label per row, also in column 0. Otherwise there is a label per
    // level, in that level's column.
    const auto r = rotulos(0, std::max(nivL, 1), arvL || nivL == 0);
    std::vector<int> inicio(size_t(g.ColunasCabecalho), 0); // where each column's last span starts
    for (int p = 0; p < nPosL; ++p) {
        const int l0 = g.LinhasCabecalho + p;
        for (const Rotulo& x : r[size_t(p)]) {
            const int col = arvL || nivL == 0 ? 0 : x.nivel;
            // Outside tree mode, a label that continues the one above adds a row to the span
            // started at inicio[col] and covers this row's cell.
            if (!arvL && nivL > 0 && p > 0 && continuaRotulo(r[size_t(p - 1)], x)) {
                const int l = inicio[size_t(col)];
                g.Celula(l, col).Linhas += 1;
                g.Celula(l0, col).Tipo = CelulaGrade::CabecalhoLinha;
                g.Celula(l0, col).Linhas = g.Celula(l0, col).Colunas = 0;
                continue;
            }
            inicio[size_t(col)] = l0;
            CelulaGrade& cel = g.Celula(l0, col);
            cel.Tipo = CelulaGrade::CabecalhoLinha;
            cel.Texto = nivL == 0 ? QStringLiteral("Total") : x.texto;
            cel.Nivel = x.nivel;
            cel.Total = x.total;
            cel.Destacada = x.destaque;
            // Outside tree mode a label spans x.alcance columns to the right, covering the levels
            // that a sub-total or collapsed member does not open.
            if (!arvL && nivL > 0) {
                cel.Colunas = x.alcance;
                for (int c = col + 1; c < col + x.alcance; ++c) {
                    g.Celula(l0, c).Tipo = CelulaGrade::CabecalhoLinha;
                    g.Celula(l0, c).Linhas = g.Celula(l0, c).Colunas = 0;
                }
            }
        }
    }
}

void Cubo::Interno::montaDados()
{
    Grade& g = grade;
    const int nv = int(visoesVisiveis.size());
    const int nPosL = int(posicoes[0].size()), nPosC = int(posicoes[1].size());
    Trabalho& trabalho = TrabalhoFeito();
    const qint64 passosAntes = PassosDeFormato();
    trabalho.Celulas += qint64(nPosL) * nPosC * nv;
    // Each data cell reads its value through valor, using the visible view's index as the fact's
    // index. This works because visoesFato and fatos stay parallel: acrescentaFato and ExcluiFato
    // add and remove both at one position.
    for (int p = 0; p < nPosL; ++p) {
        const int noL = nosPosicao[0][size_t(p)];
        for (int q = 0; q < nPosC; ++q) {
            const int noC = nosPosicao[1][size_t(q)];
            for (int k = 0; k < nv; ++k) {
                CelulaGrade& cel = g.Celula(g.LinhasCabecalho + p, g.ColunasCabecalho + q * nv + k);
                const int vf = visoesVisiveis[size_t(k)];
                cel.Tipo = CelulaGrade::Dado;
                cel.VisaoFato = vf;
                // A cell is a total when its row position or its column position is one.
                cel.Total = posicoes[0][size_t(p)].Total || posicoes[1][size_t(q)].Total;
                cel.Valor = valor(vf, noL, noC);
                // A missing value leaves the text empty; an empty format falls back to
                // TextoNumero.
                if (cel.Valor) {
                    const QString& formato = visoesFato[size_t(vf)]->Formato;
                    cel.Texto = formato.isEmpty() ? TextoNumero(*cel.Valor) : Formata(*cel.Valor, formato);
                }
            }
        }
    }
    // Only the formatting steps done here are added, taken as the difference in PassosDeFormato
    // across the loop.
    trabalho.Formatos += PassosDeFormato() - passosAntes;
}

// ---- Eixo

int Eixo::QtdeDimensoes() const
{
    // Counts the dimensions on the stored axis that this displayed axis maps to.
    return int(cubo_->d_->eixo[cubo_->d_->qualEixo(qual_)].size());
}

QString Eixo::Dimensao(int i) const
{
    const QStringList& l = cubo_->d_->eixo[cubo_->d_->qualEixo(qual_)];
    // A position out of range fails with ItemInexistente.
    if (i < 0 || i >= l.size())
        falha(erros::ItemInexistente, QStringLiteral("Dimensão inexistente na posição %1.").arg(i));
    return l[i];
}

int Eixo::QtdeNiveis() const { return QtdeDimensoes(); }

int Eixo::ProfundidadeExpandida() const
{
    const int niveis = QtdeNiveis();
    // The stored depth clamped to the levels present, or 0 when there are none; a value set past
    // the end reads as the last level.
    return niveis == 0 ? 0 : std::clamp(cubo_->d_->profundidade[cubo_->d_->qualEixo(qual_)], 0, niveis - 1);
}

void Eixo::DefineProfundidadeExpandida(int profundidade)
{
    // Only negatives are cut here; the upper bound applies on reading, so it still holds if levels
    // are added later. Only the layout is invalidated, so the cells stay.
    cubo_->d_->profundidade[cubo_->d_->qualEixo(qual_)] = std::max(profundidade, 0);
    cubo_->d_->invalidaLayout();
    cubo_->alterado(false);
}

bool Eixo::ModoArvore() const { return cubo_->d_->arvore[cubo_->d_->qualEixo(qual_)]; }

void Eixo::DefineModoArvore(bool arvore)
{
    cubo_->d_->arvore[cubo_->d_->qualEixo(qual_)] = arvore;
    cubo_->d_->invalidaLayout();
    cubo_->alterado(false);
}

// ---- Cubo

Cubo::Cubo() : d_(std::make_unique<Interno>()), linhas_(this, 0), colunas_(this, 1)
{
    // Each axis tree starts with its root node, which cells, paths and totals all rely on.
    for (auto& a : d_->arv)
        a.limpa();
}

Cubo::~Cubo() = default;

void Cubo::AoAlterar(std::function<void()> aviso) { d_->aviso = std::move(aviso); }

void Cubo::alterado(bool dados)
{
    // `dados` true invalidates the aggregated data; false invalidates only the layout. The
    // AoAlterar callback runs only while Atualizacao is on.
    if (dados)
        d_->invalida();
    else
        d_->invalidaLayout();
    if (d_->atualizacao && d_->aviso)
        d_->aviso();
}

Dimensao& Cubo::AdicionaDimensao(const QString& nome, const QString& coluna, int, int posicionamento)
{
    // Blank names are refused first, then a name exactly equal to an existing dimension's.
    if (nome.trimmed().isEmpty())
        falha(erros::ItemInexistente, QStringLiteral("Dimensão sem nome."));
    if (d_->dimensao(nome))
        falha(erros::ItemInexistente, QStringLiteral("Dimensão já existente: %1").arg(NomeComCodigos(nome)));
    auto d = std::make_unique<Dimensao>();
    d->Nome = nome;
    // Without a column, the dimension reads the column of its own name.
    d->Coluna = coluna.isEmpty() ? nome : coluna;
    d->Posicionamento = posicionamento;
    // Only NasLinhas and NasColunas place the dimension on an axis; any other value leaves it off
    // both.
    if (posicionamento == NasLinhas || posicionamento == NasColunas)
        d_->eixo[posicionamento].append(nome);
    d_->dims.push_back(std::move(d));
    // Each dimension gets a view named like it; falhaDasDefinicoes requires every view to name a
    // dimension.
    auto v = std::make_unique<VisaoDimensao>();
    v->Nome = nome;
    d_->visoesDim.push_back(std::move(v));
    // A cached member list left by an earlier dimension of this name is dropped, so the new
    // dimension is read from its own column.
    d_->membros.erase(nome);
    alterado();
    return *d_->dims.back();
}

Dimensao& Cubo::AdicionaNivelData(const QString& nome, const QString& dimensaoData, int parte, int posicionamento)
{
    // The base must already exist and the part must be one of the four; the level then reads the
    // base's column through colunaDaDimensao and membrosDe.
    const Dimensao* base = d_->dimensao(dimensaoData);
    if (!base)
        falha(erros::ItemInexistente,
              QStringLiteral("Dimensão de data inexistente: %1").arg(NomeComCodigos(dimensaoData)));
    if (parte != Ano && parte != Trimestre && parte != Mes && parte != DiaSemana)
        falha(erros::ItemInexistente, QStringLiteral("Parte de data inválida: %1").arg(parte));
    const QString coluna = base->Coluna;
    Dimensao& d = AdicionaDimensao(nome, coluna, 0, posicionamento);
    // ParteData and Base are set on the dimension that AdicionaDimensao has just added and
    // returned.
    d.ParteData = parte;
    d.Base = dimensaoData;
    return d;
}

int Cubo::QtdeDimensoes() const { return int(d_->dims.size()); }

Dimensao& Cubo::DimensaoEm(int i)
{
    // The caller gets a dimension it may change, so the layout is invalidated beforehand.
    d_->invalidaLayout();
    return ItemEm(d_->dims, i, "Dimensão");
}

Dimensao* Cubo::DimensaoPorNome(const QString& nome)
{
    d_->invalidaLayout();
    return d_->dimensao(nome);
}

void Cubo::MoveDimensao(const QString& nome, int posicionamento, int indice)
{
    Dimensao* d = d_->dimensao(nome);
    if (!d)
        falha(erros::ItemInexistente, QStringLiteral("Dimensão inexistente: %1").arg(NomeComCodigos(nome)));
    // The dimension is removed from both axes first, so a move never leaves it on two. The value
    // sort and the filter hold paths over the old arrangement, so they are cleared.
    for (auto& e : d_->eixo)
        e.removeAll(nome);
    d_->limpaOrdemEFiltro();
    d->Posicionamento = posicionamento;
    if (posicionamento == NasLinhas || posicionamento == NasColunas) {
        // the axis as displayed
        QStringList& e = d_->eixo[d_->qualEixo(posicionamento)];
        // An index below 0 or past the end appends: index 9 on an axis of 2 puts the dimension
        // third.
        e.insert(indice < 0 || indice > e.size() ? e.size() : indice, nome);
    }
    alterado();
}

CampoFonte& Cubo::AdicionaCampoFonte(const QString& nome, const QString& coluna)
{
    if (nome.trimmed().isEmpty())
        falha(erros::ItemInexistente, QStringLiteral("Campo sem nome."));
    // An existing field of this name only takes the new column (or its own name), and no
    // notification follows.
    if (CampoFonte* c = CampoFontePorNome(nome)) {
        c->Coluna = coluna.isEmpty() ? nome : coluna;
        return *c;
    }
    auto c = std::make_unique<CampoFonte>();
    c->Nome = nome;
    c->Coluna = coluna.isEmpty() ? nome : coluna;
    // While the field index is built it is kept in step, recording the new field at the position
    // it is about to take.
    if (d_->camposFeitos)
        PrimeiroDoNome(d_->porCampo, c->Nome, int(d_->campos.size()));
    d_->campos.push_back(std::move(c));
    alterado();
    return *d_->campos.back();
}

CampoFonte* Cubo::CampoFontePorNome(const QString& nome)
{
    // Invalidates the data first, since the caller may change the returned field's column or
    // aggregation.
    d_->invalida();
    const int i = d_->indiceCampo(nome);
    return i < 0 ? nullptr : d_->campos[size_t(i)].get();
}

std::vector<const CampoFonte*> Cubo::CamposFonte() const
{
    std::vector<const CampoFonte*> r;
    for (const auto& c : d_->campos)
        r.push_back(c.get());
    return r;
}

void Cubo::Interno::confereNomeNovoFato(const QString& nome) const
{
    if (nome.trimmed().isEmpty())
        falha(erros::ItemInexistente, QStringLiteral("Fato sem nome."));
    if (indiceFato(nome) >= 0)
        falha(erros::ItemInexistente, QStringLiteral("Fato já existente: %1").arg(NomeComCodigos(nome)));
}

// ---- names by their key

namespace {

// "o fato "X"" as the subject of the sentence, "do fato "X"" after "o nome"; where it
// comes from in parentheses, when that is what tells it from the other.
QString Sujeito(NomeDefinido::Tipo tipo, const QString& nome, const QString& origem = {})
{
    // A non-empty origin follows the name in parentheses.
    const QString de = origem.isEmpty() ? QString() : u" ("_s + origem + u')';
    switch (tipo) {
    case NomeDefinido::Dimensao: return u"a dimensão \"%1\"%2"_s.arg(nome, de);
    case NomeDefinido::Campo: return u"o campo \"%1\"%2"_s.arg(nome, de);
    case NomeDefinido::Fato:
    case NomeDefinido::FatoCalculado: return u"o fato \"%1\"%2"_s.arg(nome, de);
    }
    return {};
}

QString DoDono(NomeDefinido::Tipo tipo, const QString& nome, const QString& origem)
{
    const QString de = origem.isEmpty() ? QString() : u" ("_s + origem + u')';
    switch (tipo) {
    case NomeDefinido::Dimensao: return u"da dimensão \"%1\"%2"_s.arg(nome, de);
    case NomeDefinido::Campo: return u"do campo \"%1\"%2"_s.arg(nome, de);
    case NomeDefinido::Fato:
    case NomeDefinido::FatoCalculado: return u"do fato \"%1\"%2"_s.arg(nome, de);
    }
    return {};
}

} // namespace

QString ChavesDosNomes::Motivo()
{
    return u"nomes que diferem só em maiúsculas e minúsculas, em brancos repetidos ou nas pontas, em caracteres "
           u"invisíveis ou na forma de escrever as mesmas letras são um só nome."_s;
}

// Reports what already holds key `chave` in `donos` against a name `n` with that key, or empty
// when they may share it. A dimension clashes with a dimension or a fact. A field clashes with a
// field other than itself (same name and column) and with a fact that is calculated or reads
// another field. A fact clashes with a fact, a dimension, and any field except the one a plain
// fact reads. A dimension and a field may share a key.
QString ChavesDosNomes::conflito(const QHash<QString, Donos>& donos, const NomeDefinido& n, const QString& chave) const
{
    const auto it = donos.constFind(chave);
    if (it == donos.cend())
        return {};
    const Donos& d = *it;
    // Each name as it is, what shows nothing as its code; where both still read alike, the marks and
    // compatibility letters too, and where even that is one text, where each comes from.
    const auto de = [&](NomeDefinido::Tipo tipo, const QString& nome, const QString& origem) {
        // Two names that differ in any code point show their marks and compatibility letters as codes
        // ("ﬁ" and "fi", "…" and "...", "Ⅱ" and "II" read alike otherwise), and what still reads alike
        // ("가" composed and in its letters) as codes where they differ.
        const auto [meu, dele] = NomesComCodigos(n.nome, nome);
        // Origins are added only when both names show as the same text yet come from different
        // places, since the names alone would not tell them apart.
        const bool iguais = meu == dele && n.origem != origem;
        return Sujeito(n.tipo, meu, iguais ? n.origem : QString()) + u" tem o nome "_s
            + DoDono(tipo, dele, iguais ? origem : QString()) + u": "_s + Motivo();
    };
    switch (n.tipo) {
    case NomeDefinido::Dimensao:
        if (d.temDimensao)
            return de(NomeDefinido::Dimensao, d.dimensao, d.origemDimensao);
        if (d.temFato)
            return de(NomeDefinido::Fato, d.fato, d.origemFato);
        return {};
    case NomeDefinido::Campo:
        if (d.temCampo && !(d.campo == n.nome && d.coluna == n.campo))
            return de(NomeDefinido::Campo, d.campo, d.origemCampo);
        if (d.temFato && (d.calculado || d.campoDoFato != chave))
            return de(NomeDefinido::Fato, d.fato, d.origemFato);
        return {};
    case NomeDefinido::Fato:
    case NomeDefinido::FatoCalculado:
        if (d.temFato)
            return de(NomeDefinido::Fato, d.fato, d.origemFato);
        if (d.temDimensao)
            return de(NomeDefinido::Dimensao, d.dimensao, d.origemDimensao);
        if (d.temCampo && (n.tipo == NomeDefinido::FatoCalculado || ChaveDeNome(n.campo) != chave))
            return de(NomeDefinido::Campo, d.campo, d.origemCampo);
        return {};
    }
    return {};
}

// Records the name under its key as the one of its kind, replacing any earlier name of that kind.
// A plain fact also records its field's key, so a field with that key can later be recognised as
// the fact's own.
void ChavesDosNomes::acrescenta(QHash<QString, Donos>& donos, const NomeDefinido& n, const QString& chave)
{
    Donos& d = donos[chave];
    switch (n.tipo) {
    case NomeDefinido::Dimensao:
        d.temDimensao = true;
        d.dimensao = n.nome;
        d.origemDimensao = n.origem;
        break;
    case NomeDefinido::Campo:
        d.temCampo = true;
        d.campo = n.nome;
        d.coluna = n.campo;
        d.origemCampo = n.origem;
        break;
    case NomeDefinido::Fato:
    case NomeDefinido::FatoCalculado:
        d.temFato = true;
        d.fato = n.nome;
        d.origemFato = n.origem;
        d.calculado = n.tipo == NomeDefinido::FatoCalculado;
        d.campoDoFato = d.calculado ? QString() : ChaveDeNome(n.campo);
        break;
    }
}

// Checks the names without recording anything.
QString ChavesDosNomes::Conflito(const std::vector<NomeDefinido>& nomes) const
{
    std::vector<QString> chaves;
    return conflito(nomes, chaves);
}

// All or nothing: the names are recorded only when none of them clashes, using the keys the check
// produced, one per name in order.
QString ChavesDosNomes::AcrescentaSemConflito(const std::vector<NomeDefinido>& nomes)
{
    std::vector<QString> chaves;
    QString c = conflito(nomes, chaves);
    if (c.isEmpty())
        for (size_t i = 0; i < nomes.size(); ++i)
            acrescenta(donos_, nomes[i], chaves[i]);
    return c;
}

// Each name is checked against the names recorded before and against the earlier names of the same
// list, then joins the list's own record. The first clash or empty key stops the pass.
QString ChavesDosNomes::conflito(const std::vector<NomeDefinido>& nomes, std::vector<QString>& chaves) const
{
    QHash<QString, Donos> novos;
    for (const NomeDefinido& n : nomes) {
        const QString chave = ChaveDeNome(n.nome);
        chaves.push_back(chave);
        if (chave.isEmpty())
            return Sujeito(n.tipo, NomeComCodigos(n.nome)) + u" não tem nome além de brancos e marcas invisíveis."_s;
        QString c = conflito(donos_, n, chave);
        if (c.isEmpty())
            c = conflito(novos, n, chave);
        if (!c.isEmpty())
            return c;
        acrescenta(novos, n, chave);
    }
    return {};
}

// Records without checking: a later name replaces an earlier one of the same kind under the same
// key.
void ChavesDosNomes::Acrescenta(const std::vector<NomeDefinido>& nomes)
{
    for (const NomeDefinido& n : nomes)
        acrescenta(donos_, n, ChaveDeNome(n.nome));
}

QString OrigemNaData(int parte, const QString& data)
{
    // A part not among the four shows as its number.
    const QString nivel = parte == Ano ? u"ano"_s
        : parte == Trimestre           ? u"trimestre"_s
        : parte == Mes                 ? u"mês"_s
        : parte == DiaSemana           ? u"dia da semana"_s
                                       : QString::number(parte);
    return u"nível %1 da data \"%2\""_s.arg(nivel, NomeComCodigos(data));
}

// Rebuilds the record from scratch in the cube's order (dimensions, fields, facts, then `novo` if
// given) and returns the first clash. The later of two clashing names is the subject of the
// message.
QString Cubo::Interno::falhaDasChavesDosNomes(const NomeDefinido* novo) const
{
    ChavesDosNomes chaves;
    std::vector<NomeDefinido> um(1);
    // Each definition is checked and recorded alone, so every name is checked against all that
    // came before it.
    const auto confere = [&](NomeDefinido::Tipo tipo, const QString& nome, const QString& campo, QString origem) {
        um[0] = {tipo, nome, campo, std::move(origem)};
        return chaves.AcrescentaSemConflito(um);
    };
    const auto daColuna = [](const QString& coluna) { return u"coluna \"%1\""_s.arg(NomeComCodigos(coluna)); };
    for (const auto& x : dims)
        if (QString c = confere(NomeDefinido::Dimensao, x->Nome, {},
                                x->ParteData != SemParte ? OrigemNaData(x->ParteData, x->Base) : daColuna(x->Coluna));
            !c.isEmpty())
            return c;
    for (const auto& x : campos)
        if (QString c = confere(NomeDefinido::Campo, x->Nome, x->Coluna, daColuna(x->Coluna)); !c.isEmpty())
            return c;
    for (const auto& f : fatos) {
        const QString campo = f->CampoFonte.isEmpty() ? f->Nome : f->CampoFonte;
        if (QString c = confere(f->Calculado ? NomeDefinido::FatoCalculado : NomeDefinido::Fato, f->Nome, campo,
                                f->Calculado ? u"calculado"_s : u"do campo \"%1\""_s.arg(NomeComCodigos(campo)));
            !c.isEmpty())
            return c;
    }
    if (novo)
        return confere(novo->tipo, novo->nome, novo->campo, novo->origem);
    return {};
}

QString Cubo::FalhaDosNomes() const
{
    return d_->falhaDasChavesDosNomes();
}

QString Cubo::FalhaDosNomesCom(const NomeDefinido& novo) const
{
    return d_->falhaDasChavesDosNomes(&novo);
}

// Returns the first inconsistency in the definitions as text, or empty. It checks for blank or
// repeated names of dimensions, fields and facts; date levels without a valid part or base; views
// and axes naming unknown dimensions; a dimension repeated across the axes; a plain fact without
// its field; and a calculated fact without a formula or whose formula names a non-fact.
QString Cubo::Interno::falhaDasDefinicoes() const
{
    QSet<QString> dimensoes;
    for (const auto& x : dims) {
        if (x->Nome.trimmed().isEmpty())
            return u"dimensão sem nome."_s;
        if (dimensoes.contains(x->Nome))
            return u"dimensão \"%1\" repetida."_s.arg(NomeComCodigos(x->Nome));
        dimensoes.insert(x->Nome);
    }
    for (const auto& x : dims) {
        if (x->ParteData == SemParte)
            continue;
        if (x->ParteData != Ano && x->ParteData != Trimestre && x->ParteData != Mes && x->ParteData != DiaSemana)
            return u"parte de data inválida na dimensão \"%1\"."_s.arg(NomeComCodigos(x->Nome));
        if (!dimensoes.contains(x->Base))
            return u"dimensão de data \"%1\" ausente do layout."_s.arg(NomeComCodigos(x->Base));
    }
    for (const auto& v : visoesDim)
        if (!dimensoes.contains(v->Nome))
            return u"visão da dimensão \"%1\" ausente do layout."_s.arg(NomeComCodigos(v->Nome));
    QSet<QString> nosEixos;
    for (const QStringList& e : eixo)
        for (const QString& nome : e) {
            if (!dimensoes.contains(nome))
                return u"dimensão \"%1\" ausente do layout."_s.arg(NomeComCodigos(nome));
            if (nosEixos.contains(nome))
                return u"dimensão \"%1\" repetida nos eixos."_s.arg(NomeComCodigos(nome));
            nosEixos.insert(nome);
        }
    QSet<QString> nomesCampos;
    for (const auto& c : campos) {
        if (c->Nome.trimmed().isEmpty())
            return u"campo sem nome."_s;
        if (nomesCampos.contains(c->Nome))
            return u"campo \"%1\" repetido."_s.arg(NomeComCodigos(c->Nome));
        nomesCampos.insert(c->Nome);
    }
    QSet<QString> nomesFatos, chavesFatos;
    for (const auto& f : fatos) {
        if (f->Nome.trimmed().isEmpty())
            return u"fato sem nome."_s;
        if (nomesFatos.contains(f->Nome))
            return u"fato \"%1\" repetido."_s.arg(NomeComCodigos(f->Nome));
        nomesFatos.insert(f->Nome);
        chavesFatos.insert(ChaveSemCaixa(f->Nome));
        // A plain fact's field defaults to the fact's own name, as campoDoFato reads it.
        if (!f->Calculado && !nomesCampos.contains(f->CampoFonte.isEmpty() ? f->Nome : f->CampoFonte))
            return u"campo \"%1\" do fato \"%2\" ausente do layout."_s.arg(NomeComCodigos(f->CampoFonte),
                                                                           NomeComCodigos(f->Nome));
    }
    // Each formula's own names: a fact named by one is checked with its own formula.
    for (const auto& f : fatos) {
        if (!f->Calculado)
            continue;
        const auto arvore = formulas.find(f->Nome);
        if (arvore == formulas.end() || !arvore->second)
            return u"fórmula do fato \"%1\" ausente do layout."_s.arg(NomeComCodigos(f->Nome));
        QStringList nomes;
        NomesDaFormula(*arvore->second, nomes);
        TrabalhoFeito().Nomes += nomes.size();
        // Names in a formula are compared by ChaveSemCaixa, the same way avaliaCalculado finds
        // them.
        for (const QString& nome : std::as_const(nomes))
            if (!chavesFatos.contains(ChaveSemCaixa(nome)))
                return u"a fórmula do fato \"%1\" usa \"%2\", que não é um fato do cubo."_s.arg(NomeComCodigos(f->Nome),
                                                                                                NomeComCodigos(nome));
    }
    return {};
}

// Adds a fact and its view at the same position, which is what lets a view index serve as a fact
// index. Built name indexes are kept in step, with an earlier fact of the same name still winning.
void Cubo::Interno::acrescentaFato(std::unique_ptr<Fato> f)
{
    auto v = std::make_unique<VisaoFato>();
    v->Nome = f->Nome;
    if (nomesFeitos) {
        PrimeiroDoNome(porNome, f->Nome, int(fatos.size()));
        PrimeiroDoNome(porNomeSemCaixa, ChaveSemCaixa(f->Nome), int(fatos.size()));
    }
    fatos.push_back(std::move(f));
    visoesFato.push_back(std::move(v));
}

Fato& Cubo::AdicionaFato(const QString& nome, const QString& campoFonte, int)
{
    // Checks the name, then that the field exists (the fact's own name when none is given); the
    // field's name is stored explicitly either way.
    d_->confereNomeNovoFato(nome);
    const QString campo = campoFonte.isEmpty() ? nome : campoFonte;
    if (!CampoFontePorNome(campo))
        falha(erros::ItemInexistente, QStringLiteral("Campo inexistente: %1").arg(NomeComCodigos(campo)));
    auto f = std::make_unique<Fato>();
    f->Nome = nome;
    f->CampoFonte = campo;
    d_->acrescentaFato(std::move(f));
    alterado();
    return *d_->fatos.back();
}

Fato& Cubo::AdicionaFatoCalculado(const QString& nome, const QString& formula)
{
    d_->confereNomeNovoFato(nome);
    // Parsing and recusaCiclo run before anything is added, so if either throws the cube is
    // unchanged.
    std::shared_ptr<NoFormula> arvore = AnalisaFormula(formula);
    // Names of facts yet to come are let through; one that leads back here is not.
    d_->recusaCiclo(*arvore, nome);
    auto f = std::make_unique<Fato>();
    f->Nome = nome;
    f->Calculado = true;
    f->Formula = formula;
    d_->acrescentaFato(std::move(f));
    // Its cited names count from now on, which is what ExcluiFato checks.
    d_->cita(*arvore, 1);
    d_->formulas[nome] = std::move(arvore);
    alterado();
    return *d_->fatos.back();
}

int Cubo::QtdeFatos() const { return int(d_->fatos.size()); }

Fato& Cubo::FatoEm(int i) { return ItemEm(d_->fatos, i, "Fato"); }

Fato* Cubo::FatoPorNome(const QString& nome)
{
    // Looks up by exact name; nullptr when absent.
    const int i = d_->indiceFato(nome);
    return i < 0 ? nullptr : d_->fatos[size_t(i)].get();
}

Fato* Cubo::FatoPorNomeSemCaixa(const QString& nome)
{
    const int i = d_->indiceFatoSemCaixa(nome);
    return i < 0 ? nullptr : d_->fatos[size_t(i)].get();
}

void Cubo::DefineFormula(const QString& fato, const QString& formula)
{
    // Only an existing calculated fact takes a formula. The new formula is parsed and its names
    // checked by VerificaCampos before the old one is replaced.
    Fato* f = FatoPorNome(fato);
    if (!f)
        falha(erros::ItemInexistente, QStringLiteral("Fato inexistente: %1").arg(NomeComCodigos(fato)));
    if (!f->Calculado)
        falha(erros::FormulaInvalida, QStringLiteral("O fato %1 não é calculado.").arg(NomeComCodigos(fato)));
    std::shared_ptr<NoFormula> arvore = AnalisaFormula(formula);
    AnalisadorFormula analisador(this);
    if (!analisador.VerificaCampos(formula, fato))
        falha(erros::FormulaInvalida, analisador.UltimoErro());
    f->Formula = formula;
    // Citations move from the old tree to the new one, and results computed with the old formula
    // are forgotten. Only the layout is invalidated, because the plain cells do not change.
    std::shared_ptr<NoFormula>& atual = d_->formulas[fato];
    if (atual)
        d_->cita(*atual, -1);
    d_->cita(*arvore, 1);
    atual = std::move(arvore);
    d_->esqueceCalculos();
    alterado(false);
}

void Cubo::ExcluiFato(const QString& nomeFato)
{
    // A copy: the caller may pass the name its fact view holds, which goes below.
    const QString nome = nomeFato;
    const int i = d_->indiceFato(nome);
    if (i < 0)
        falha(erros::ItemInexistente, QStringLiteral("Fato inexistente: %1").arg(NomeComCodigos(nome)));
    // A fact another formula names stays (unless another fact answers to that name): that formula would
    // name none, and a file of the cube would be refused.
    const QString chave = Interno::ChaveSemCaixa(nome);
    // The check applies only when some formula cites this key and no other fact has it. The loop
    // then looks for a formula other than the fact's own that names it, so a fact cited only by
    // itself can still go.
    if (d_->citacoes.contains(chave)
        && std::count_if(d_->fatos.begin(), d_->fatos.end(),
                         [&](const auto& f) { return Interno::ChaveSemCaixa(f->Nome) == chave; })
            == 1) {
        for (const auto& [outro, arvore] : d_->formulas) {
            if (outro == nome || !arvore)
                continue;
            QStringList nomes;
            NomesDaFormula(*arvore, nomes);
            for (const QString& citado : std::as_const(nomes))
                if (Interno::ChaveSemCaixa(citado) == chave)
                    falha(erros::FormulaInvalida,
                          u"O fato %1 é usado na fórmula do fato %2."_s.arg(NomeComCodigos(nome),
                                                                            NomeComCodigos(outro)));
        }
    }
    // Fact and view are removed at the same index, keeping the two lists parallel; nomesAlterados
    // follows because every later index has shifted.
    d_->fatos.erase(d_->fatos.begin() + i);
    d_->visoesFato.erase(d_->visoesFato.begin() + i);
    d_->nomesAlterados();
    // Its own formula's citations are withdrawn along with it.
    const auto formula = d_->formulas.find(nome);
    if (formula != d_->formulas.end()) {
        if (formula->second)
            d_->cita(*formula->second, -1);
        d_->formulas.erase(formula);
    }
    alterado();
}

QString Cubo::LegendaFato(const QString& nome) const
{
    const int i = d_->indiceFato(nome);
    // Empty for an unknown fact.
    return i < 0 ? QString() : d_->visoesFato[size_t(i)]->Texto();
}

VisaoFato& Cubo::VisaoDeFato(const QString& nome)
{
    const int i = d_->indiceFato(nome);
    if (i < 0)
        falha(erros::ItemInexistente, QStringLiteral("Visão de fato inexistente: %1").arg(NomeComCodigos(nome)));
    // The layout is invalidated because the caller may change the view's caption, format or
    // visibility.
    d_->invalidaLayout();
    return *d_->visoesFato[size_t(i)];
}

int Cubo::QtdeVisoesFato() const { return int(d_->visoesFato.size()); }

VisaoFato& Cubo::VisaoFatoEm(int i)
{
    d_->invalidaLayout();
    return ItemEm(d_->visoesFato, i, "Visão de fato");
}

int Cubo::QtdeVisoesDimensao() const { return int(d_->visoesDim.size()); }

VisaoDimensao& Cubo::VisaoDimensaoEm(int i)
{
    d_->invalidaLayout();
    return ItemEm(d_->visoesDim, i, "Visão de dimensão");
}

bool Cubo::Troca() const { return d_->troca; }
void Cubo::DefineTroca(bool trocado)
{
    // No change clears nothing; a swap clears the sort and the filter, whose paths were taken on
    // the other axis.
    if (d_->troca == trocado)
        return;
    d_->troca = trocado;
    d_->limpaOrdemEFiltro();   // their members belonged to the other axis
    alterado();
}
bool Cubo::Quebra() const { return d_->quebra; }
void Cubo::DefineQuebra(bool quebra) { d_->quebra = quebra; alterado(false); }
int Cubo::OpcaoExibicao() const { return d_->opcaoExibicao; }
void Cubo::DefineOpcaoExibicao(int opcao) { d_->opcaoExibicao = opcao; alterado(false); }
bool Cubo::Atualizacao() const { return d_->atualizacao; }
void Cubo::DefineAtualizacao(bool liga)
{
    d_->atualizacao = liga;
    // Turning updates on notifies at once, so the display catches up with changes made while they
    // were off.
    if (liga)
        alterado(false);
}
// Active only with the flag set, a non-negative row count and at least one column read.
bool Cubo::Ativo() const { return d_->ativo && d_->n >= 0 && !d_->dados.empty(); }
void Cubo::DefineAtivo(bool ativo)
{
    // Turning off drops the columns and member lists; turning on takes effect only when columns
    // are loaded.
    if (!ativo) {
        d_->dados.clear();
        d_->membros.clear();
        d_->n = 0;
    }
    d_->ativo = ativo && !d_->dados.empty();
    alterado();
}

int Cubo::ColunaSelecionada() const { return d_->selColuna; }
int Cubo::LinhaSelecionada() const { return d_->selLinha; }
void Cubo::Seleciona(int linha, int coluna)
{
    // Stored unchecked; the readers check them against the current positions.
    d_->selLinha = linha;
    d_->selColuna = coluna;
}
VisaoFato* Cubo::VisaoFatoSelecionada()
{
    d_->prepara();
    int visao = -1;
    // Nothing when the selected row or column lies outside the current grid.
    if (d_->selLinha < 0 || d_->selLinha >= int(d_->posicoes[0].size()) || d_->dadoColuna(d_->selColuna, visao) < 0)
        return nullptr;
    return d_->visoesFato[size_t(visao)].get();
}

void Cubo::Ordena(int codigoEixo, int coluna, int linha)
{
    // The axis code picks the sort slot: EixoLinhas sorts rows by a column, EixoColunas sorts
    // columns by a row.
    if (codigoEixo != EixoLinhas && codigoEixo != EixoColunas)
        falha(erros::ItemInexistente, QStringLiteral("Eixo inválido: %1").arg(codigoEixo));
    // No cell chosen is a user's slip, told in words rather than as a position.
    if (coluna < 0)
        falha(erros::ItemInexistente,
              QStringLiteral("Selecione primeiro uma célula de valores: a ordenação segue a coluna dessa célula."));
    if (codigoEixo == EixoColunas && linha < 0)
        falha(erros::ItemInexistente,
              QStringLiteral("Selecione primeiro uma célula de valores: a ordenação segue a linha dessa célula."));
    // Positions are brought up to date so the column and row indexes refer to the grid the user
    // sees.
    d_->prepara();
    int visao = -1;
    const int posColuna = d_->dadoColuna(coluna, visao);
    if (posColuna < 0)
        falha(erros::ItemInexistente, QStringLiteral("Coluna inexistente: %1").arg(coluna));
    // Every position checked before the sort changes: a refused one leaves the one before.
    if (codigoEixo == EixoColunas && linha >= int(d_->posicoes[0].size()))
        falha(erros::ItemInexistente, QStringLiteral("Linha inexistente: %1").arg(linha));
    Interno::Ordem& o = d_->ordem[codigoEixo];
    // The view index is also the fact index, since the two lists are parallel.
    o.fato = d_->fatos[size_t(visao)]->Nome;
    // The sort keeps a member path, not a node: every aggregation renumbers nodes, while paths
    // keep their meaning. Rows sort by the selected column's path, columns by the selected row's.
    o.caminho = codigoEixo == EixoLinhas ? d_->arv[1].caminho(d_->nosPosicao[1][size_t(posColuna)])
                                         : d_->arv[0].caminho(d_->nosPosicao[0][size_t(linha)]);
    o.ativa = true;
    alterado(false);
}

void Cubo::LimpaOrdenacao(int codigoEixo)
{
    if (codigoEixo != EixoLinhas && codigoEixo != EixoColunas)
        return;
    // An unknown axis code clears nothing.
    d_->ordem[codigoEixo] = Interno::Ordem{};
    alterado(false);
}

bool Cubo::Decrescente() const { return d_->decrescente; }
void Cubo::DefineDecrescente(bool decrescente) { d_->decrescente = decrescente; alterado(false); }

void Cubo::FiltraValor(const QString& dimensao, int coluna, int, double valor, int operador)
{
    // The column is found in the grid without a filter; a refused one leaves the filter before.
    const Interno::Filtro antes = d_->filtro;
    // Restores the filter and marks the data stale, so the next read aggregates with it again.
    const auto volta = [&] {
        d_->filtro = antes;
        d_->invalida();
    };
    int visao = -1, posColuna = -1;
    try {
        // The filter is switched off and the cube recomputed, so the column index refers to the
        // unfiltered grid.
        d_->filtro.ativo = false;
        d_->invalida();
        d_->prepara();
        posColuna = d_->dadoColuna(coluna, visao);
    } catch (...) {
        volta();
        throw;
    }
    if (posColuna < 0) {
        volta();
        falha(erros::ItemInexistente, QStringLiteral("Coluna inexistente: %1").arg(coluna));
    }
    d_->filtro.dimensao = dimensao;
    // The column is kept as a member path, which calcula looks up again in each new column tree.
    d_->filtro.caminhoColuna = d_->arv[1].caminho(d_->nosPosicao[1][size_t(posColuna)]);
    d_->filtro.fato = d_->fatos[size_t(visao)]->Nome;
    d_->filtro.valor = valor;
    d_->filtro.operador = operador;
    // An unknown operator is stored with the filter but leaves it off.
    d_->filtro.ativo = operador == FiltroIgual || operador == FiltroMaior || operador == FiltroMenor;
    alterado();
}

void Cubo::LimpaFiltro()
{
    d_->filtro = Interno::Filtro{};
    alterado();
}

namespace {

// A member key of a value: numbers, dates and texts each in their own kind.
struct ChaveValor {
    // The kind: 0 Null, 1 integral number, 2 other double, 3 date, 4 date-time, 5 text, 6 Decimal,
    // 7 anything else. Numbers and dates key on `numero`, texts on `texto`.
    int tipo;
    qint64 numero;
    QString texto;
    bool operator==(const ChaveValor& o) const { return tipo == o.tipo && numero == o.numero && texto == o.texto; }
};
size_t qHash(const ChaveValor& c, size_t semente = 0) { return qHashMulti(semente, c.tipo, c.numero, c.texto); }

// The key of a value in a column's dictionary. Int, LongLong, UInt, Short and Bool values,
// integral doubles and integral Decimals all share kind 1, so 3, 3.0 and a Decimal 3 are one
// member. Text keys are exact, so "a" and "A" are two members.
ChaveValor ChaveDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {0, 0, {}};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool: return {1, v.toLongLong(), {}};
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 9e15 stays below 2^53, where every integer is exactly a double; -0.0 counts as integral
        // and keys as 0.
        if (d == std::floor(d) && std::abs(d) < 9e15)
            return {1, qint64(d), {}};
        qint64 bits;
        // A fractional or very large double keys on its bit pattern, so equal doubles share a
        // member.
        std::memcpy(&bits, &d, sizeof bits);
        return {2, bits, {}};
    }
    case QMetaType::QDate: return {3, v.toDate().toJulianDay(), {}};
    case QMetaType::QDateTime: return {4, v.toDateTime().toMSecsSinceEpoch(), {}};
    case QMetaType::QString: return {5, 0, v.toString()};
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 9e15)
            return {1, qint64(d), {}};
        return {6, 0, v.value<Decimal>().texto()};
    }
    return {7, 0, v.toString()};
}

// Converts a value to a number, setting `nulo` for Null and for text that is not a number: " 3,5"
// reads as 3.5, while "1.234,5" becomes "1.234.5" and is null.
double NumeroDe(const QVariant& v, bool& nulo)
{
    nulo = !v.isValid() || v.isNull();
    if (nulo)
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        nulo = !ok;
        return ok ? d : 0;
    }
    return v.toDouble();
}

} // namespace

// Reads the recordset into columns. Each column the dimensions and fields name is located once and
// read row by row: as member ids over a dictionary when a dimension uses it, and as numbers with
// null flags when a field does.
void Cubo::Vincula(ado::Recordset& registros)
{
    // The columns the definitions name, each read once, by the names' key (as the definitions are told
    // apart), with the first definition's spelling.
    struct Uso {
        QString nome;
        bool membros = false, numeros = false;
    };
    std::map<QString, Uso> usadas;
    const auto usa = [&](const QString& coluna) -> Uso& {
        Uso& u = usadas[Interno::ChaveSemCaixa(coluna)];
        if (u.nome.isEmpty())
            u.nome = coluna;
        return u;
    };
    // Date levels read their base's column, so only plain dimensions ask for a column here.
    for (auto& d : d_->dims)
        if (d->ParteData == SemParte)
            usa(d->Coluna).membros = true;
    for (auto& c : d_->campos)
        usa(c->Coluna).numeros = true;
    // The rows are read by moving through the clone's cursor (MoveFirst, MoveNext), not through
    // `registros`.
    ado::Recordset rs = registros.Clone();
    // The result's columns by the same key, the first of each; a column spelt as the definition wins.
    QHash<QString, int> porNome, porChave;
    // Walking the fields from last to first lets the first field of a name or key overwrite the
    // others.
    for (int i = rs.FieldCount() - 1; i >= 0; --i) {
        porNome.insert(rs.Fields(i).Name(), i);
        porChave.insert(Interno::ChaveSemCaixa(rs.Fields(i).Name()), i);
    }
    struct Leitura { int indice; ColunaDados col; QHash<ChaveValor, quint32> dic; };
    std::vector<Leitura> leituras;
    for (auto& [chave, uso] : usadas) {
        // The exact spelling is tried first, then the key; if neither matches, the result is -1
        // and the read fails, naming the column.
        const int i = porNome.value(uso.nome, porChave.value(chave, -1));
        if (i < 0)
            falha(erros::ItemInexistente, u"Campo inexistente no resultado: %1"_s.arg(NomeComCodigos(uso.nome)));
        Leitura l;
        l.indice = i;
        l.col.nome = rs.Fields(i).Name();
        l.col.categorica = uso.membros;
        l.col.numerica = uso.numeros;
        leituras.push_back(std::move(l));
    }
    // A count that is not positive reads no row at all, since the loop below runs only while total
    // > 0.
    const qint64 total = rs.RecordCount() > 0 ? rs.RecordCount() : 0;
    for (Leitura& l : leituras) {
        if (l.col.categorica)
            l.col.ids.reserve(size_t(total));
        if (l.col.numerica) {
            l.col.numeros.reserve(size_t(total));
            l.col.nulos.reserve(size_t(total));
        }
    }
    qint64 n = 0;
    if (total > 0)
        rs.MoveFirst();
    Trabalho& trabalho = TrabalhoFeito();
    for (; total > 0 && !rs.Eof(); rs.MoveNext(), ++n) {
        trabalho.Registros += qint64(leituras.size());
        for (Leitura& l : leituras) {
            const QVariant& v = rs.Fields(l.indice).Value();
            if (l.col.categorica) {
                const quint32 novo = quint32(l.col.dicionario.size());
                // A value seen before reuses its id; a new value takes the next id and is stored
                // as read, with an invalid one stored as Nulo().
                const auto it = l.dic.constFind(ChaveDe(v));
                if (it != l.dic.cend()) {
                    l.col.ids.push_back(*it);
                } else {
                    l.dic.insert(ChaveDe(v), novo);
                    l.col.dicionario.push_back(v.isValid() ? v : Nulo());
                    l.col.ids.push_back(novo);
                }
            }
            if (l.col.numerica) {
                bool nulo = false;
                // A column used by both a dimension and a field fills both forms.
                l.col.numeros.push_back(NumeroDe(v, nulo));
                l.col.nulos.push_back(nulo ? 1 : 0);
            }
        }
    }
    std::map<QString, ColunaDados> dados;
    for (Leitura& l : leituras)
        dados.emplace(Interno::ChaveSemCaixa(l.col.nome), std::move(l.col));
    d_->instalaDados(n, std::move(dados));
    d_->ativo = true;   // a recordset without the columns' rows still makes an (empty) cube
    alterado();
}

qint64 Cubo::QtdeRegistros() const { return d_->n; }

// Nothing to check without data. Otherwise every dimension's column and member list and every
// plain fact's numeric column are resolved, and the first missing one is thrown with `quais` in
// the message.
void Cubo::ConfereDados(const QString& quais)
{
    if (!Ativo())
        return;
    for (const auto& d : d_->dims)
        d_->colunaDaDimensao(*d, quais);
    for (const auto& d : d_->dims)
        d_->membrosDe(*d);
    const auto indice = d_->indiceCampos();
    for (const auto& f : d_->fatos) {
        int agregacao = Soma;
        if (!f->Calculado)
            d_->colunaDoFato(*f, d_->campoDoFato(*f, indice), agregacao, quais);
    }
}

const Grade& Cubo::Monta()
{
    d_->montaGrade();
    return d_->grade;
}

int Cubo::QtdeLinhasDados()
{
    d_->prepara();
    return int(d_->posicoes[0].size());
}

int Cubo::QtdeColunasDados()
{
    d_->prepara();
    // Data columns: column positions times visible views.
    return int(d_->posicoes[1].size() * d_->visoesVisiveis.size());
}

const std::vector<PosicaoEixo>& Cubo::PosicoesLinha()
{
    d_->prepara();
    return d_->posicoes[0];
}

const std::vector<PosicaoEixo>& Cubo::PosicoesColuna()
{
    d_->prepara();
    return d_->posicoes[1];
}

std::optional<double> Cubo::Valor(const QString& fato, const std::vector<quint32>& linha, const std::vector<quint32>& coluna)
{
    d_->prepara();
    // A path that does not exist in the trees gives -1, and so no value.
    return d_->valor(d_->indiceFato(fato), d_->arv[0].doCaminho(linha), d_->arv[1].doCaminho(coluna));
}

std::optional<double> Cubo::ValorCelula(int linha, int coluna)
{
    d_->prepara();
    int visao = -1;
    const int p = d_->dadoColuna(coluna, visao);
    // Row and column are data coordinates, with the headers excluded.
    if (p < 0 || linha < 0 || linha >= int(d_->posicoes[0].size()))
        return std::nullopt;
    return d_->valor(visao, d_->nosPosicao[0][size_t(linha)], d_->nosPosicao[1][size_t(p)]);
}

std::vector<MembroCaminho> Cubo::CaminhoCelula(int linha, int coluna)
{
    d_->prepara();
    std::vector<MembroCaminho> r;
    int visao = -1;
    const int p = d_->dadoColuna(coluna, visao);
    if (p < 0 || linha < 0 || linha >= int(d_->posicoes[0].size()))
        return r;
    // One entry per member of the row path, then of the column path; level i of a path belongs to
    // dimension i of that axis.
    const std::vector<quint32>* caminhos[2] = {&d_->posicoes[0][size_t(linha)].Caminho, &d_->posicoes[1][size_t(p)].Caminho};
    for (int e = 0; e < 2; ++e)
        for (size_t i = 0; i < caminhos[e]->size(); ++i) {
            const Dimensao& d = *d_->dimsEixo[e][i];
            const Membros& m = d_->membrosDe(d);
            const quint32 membro = (*caminhos[e])[i];
            r.push_back(MembroCaminho{d.Nome, d.Coluna, m.valores[membro], m.textos[membro]});
        }
    return r;
}

QVariant Cubo::ValorMembro(const QString& dimensao, quint32 membro)
{
    const Dimensao* d = d_->dimensao(dimensao);
    const Membros* m = d ? &d_->membrosDe(*d) : nullptr;
    // An invalid QVariant for an unknown dimension or a member id past the end of its list.
    return m && membro < m->valores.size() ? m->valores[membro] : QVariant();
}

QString Cubo::TextoMembro(const QString& dimensao, quint32 membro)
{
    const QVariant v = ValorMembro(dimensao, membro);
    const Dimensao* d = d_->dimensao(dimensao);
    // The text is read only when ValorMembro returned a valid value, which means the dimension and
    // the member both exist.
    return v.isValid() ? d_->membrosDe(*d).textos[membro] : QString();
}

} // namespace kadrel::cubo
