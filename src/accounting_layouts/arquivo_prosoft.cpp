// The Prosoft driver: the three passes over #MOV into one file, and the
// records of the general movements (every kind but 16 and 18), which pair a
// credit row with the debit row after it.
#include "accounting_layouts/arquivo_prosoft.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace prosoft {

QString Texto(const QVariant& valor) { return EhNulo(valor) || EhVazio(valor) ? QString() : TextoPadrao(valor); }

QString Conta(const QVariant& valor)
{
    // Whole numbers, the usual case, without the general formatter.
    if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong)
        return layouts::Zeros(valor.toLongLong(), 5);
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString();
        if (!t.isEmpty() && t.size() < 18 && std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isDigit(); }))
            return t.size() >= 5 ? t : QString(5 - t.size(), u'0') + t;
    }
    return Formata(valor, u"00000"_s);
}

QString CampoConta(const QString& conta)
{
    const QString t = CampoWindows1252(conta);
    // A number cut would name another account: it stays whole, for the check of its field to refuse.
    const QStringView digitos = QStringView(t).sliced(t.startsWith(u'-') ? 1 : 0);
    if (!digitos.isEmpty()
        && std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return t;
    return t.right(5);
}

namespace {
const QString Brancos(5, u' ');
} // namespace

QString ListaFiliais(const QSet<qint32>& filiais)
{
    QList<qint32> ordem(filiais.cbegin(), filiais.cend());
    std::sort(ordem.begin(), ordem.end());
    QStringList codigos;
    for (qint32 f : ordem)
        codigos << QString::number(f);
    return codigos.join(u',');
}

QString CentroCusto(CamposLinha& c)
{
    const ado::Campo valor = c.Campo(u"VLR_CENTRO_CUSTO"_s);
    if (!valor.SemValor() && valor.ParaDouble() > 0)
        return Formata(c[u"CNT_CENTRO_CUSTO"_s], u"00000"_s);
    return Brancos;
}

QString Valor(const QVariant& valor)
{
    // The standard format (two decimals, halves away from zero) with a point and no grouping.
    const qint64 centavos = layouts::CentavosFormato(layouts::LeValor(EhNulo(valor) ? QVariant(0) : valor));
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? u"-"_s : QString()) + QString::number(a / 100) + u'.'
        + QString::number(a % 100).rightJustified(2, u'0');
}

QString Historico(const QVariant& historico)
{
    return CortaWindows1252(layout::Limpa(Texto(historico)), 120);
}

namespace {
// ddMMyyyy, as QDate::toString writes it, without parsing the pattern per record.
QString DiaMesAno(const QDate& d)
{
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return d.toString(u"ddMMyyyy"_s);
    const int n[3] = {d.day(), d.month(), d.year()};
    QString t(8, u'0');
    QChar* p = t.data();
    p[0] = QChar(u'0' + n[0] / 10);
    p[1] = QChar(u'0' + n[0] % 10);
    p[2] = QChar(u'0' + n[1] / 10);
    p[3] = QChar(u'0' + n[1] % 10);
    for (int i = 7, a = n[2]; i >= 4; --i, a /= 10)
        p[i] = QChar(u'0' + a % 10);
    return t;
}
} // namespace

void ArquivoProsoft::Escreve(const Registro& r)
{
    if (!contaGrande_.isEmpty())
        return;
    // A full account cut to its last five characters would name another
    // account ("3.1.01.001" and "4.1.01.001" both "1.001").
    if (!entrada.contaReduzida)
        for (const QString* conta : {&r.contaDebito, &r.contaCredito})
            if (BytesWindows1252(*conta) > 5) {
                contaGrande_ = *conta;
                return;
            }
    ++sequencia_;
    const QString seq = layouts::Zeros(sequencia_, 5);
    // Wider values would move the record's columns: the file is refused.
    const auto confere = [&](const QString& texto, const layout::CampoFixo& campo) {
        layout::ConfereCampo(texto, campo, u"registro LC1"_s, arquivo_.Linhas() + 1, u"Prosoft"_s);
    };
    confere(seq,
            {u"o número de sequência"_s, 4, 5,
             u"Gere o arquivo de um período menor: cada parte do arquivo (movimentos, pagamentos e recebimentos)"
             u" comporta até 99999 registros."_s});
    confere(r.valor, {u"o valor"_s, 117, 16, u"Confira o valor do lançamento."_s});
    const QString terceiroDebito = CampoLimpo(r.terceiroDebito), terceiroCredito = CampoLimpo(r.terceiroCredito);
    const QString cadastro = u"Confira o CNPJ/CPF no cadastro do terceiro."_s;
    confere(terceiroDebito, {u"o CNPJ/CPF do terceiro a débito"_s, 74, 14, cadastro});
    confere(terceiroCredito, {u"o CNPJ/CPF do terceiro a crédito"_s, 98, 14, cadastro});
    const auto conta = [&](const QString& texto, const QString& nome, int coluna) {
        const QString campo = CampoConta(texto);
        confere(campo,
                {nome, coluna, 5,
                 u"Cadastre as contas e os centros de custo do movimento com códigos reduzidos de até 5 dígitos."_s});
        return campo;
    };
    // The record made in one text (a chain of + made a new one at each step),
    // each column left-aligned and never cut, as layout::Esquerda pads.
    // One text for every record of the file, its room kept.
    QString& l = linha_;
    l.truncate(0);
    l.reserve(160 + r.historico.size());
    const auto brancos = [&l](qsizetype n) {
        if (n > 0)
            l.resize(l.size() + n, u' ');
    };
    const auto esquerda = [&](const QString& texto, int largura) {
        const QString t = ComoWindows1252(texto);
        l += t;
        brancos(largura - t.size());
    };
    l += u"LC1"_s;
    l += seq;
    l += u"   1"_s;
    esquerda(DiaMesAno(r.data), 8);
    brancos(10);
    l += seq;
    brancos(33);
    // A cost-centre account longer than its five columns (one with points,
    // as 9.1.01) gives its last five: the record's columns hold, the amount
    // among them. A number wider than its columns is refused.
    esquerda(conta(r.contaDebito, u"a conta de débito"_s, 69), 5);
    esquerda(terceiroDebito, 14);
    esquerda(conta(r.centroDebito, u"o centro de custo de débito"_s, 88), 5);
    esquerda(conta(r.contaCredito, u"a conta de crédito"_s, 93), 5);
    esquerda(terceiroCredito, 14);
    esquerda(conta(r.centroCredito, u"o centro de custo de crédito"_s, 112), 5);
    brancos(16 - r.valor.size());
    l += r.valor;
    l += CampoWindows1252(r.historico);
    arquivo_.Linha(l);
}

void ArquivoProsoft::Situacao(const QString& texto)
{
    if (situacao_ == texto)
        return;
    situacao_ = texto;
    if (entrada.situacao)
        entrada.situacao(texto);
}

void ArquivoProsoft::Exporta(CamposLinha& c)
{
    const QVariant dia = c[u"DT_MOV"_s];
    // The passes' rows come by day and branch: a value the row before gave is
    // already in its list.
    const QDate d = dia.typeId() == QMetaType::QDate ? dia.toDate()
        : dia.typeId() == QMetaType::QDateTime       ? dia.toDateTime().date()
                                                     : QDate();
    if (!d.isValid() || d != ultimoDia_) {
        // A date value as the pattern writes it, without the general formatter.
        const QString data = d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : Formata(dia, u"dd/mm/yyyy"_s);
        if (entrada.adicionaData && !data.isEmpty())
            entrada.adicionaData(data);
        ultimoDia_ = d;
    }
    const QVariant filial = c[u"CD_FILIAL"_s];
    if (entrada.adicionaFilial && !layouts::SemValor(filial)) {
        const auto codigo = ParaInteiro(filial);
        if (ultimaFilial_ != codigo) {
            entrada.adicionaFilial(codigo);
            ultimaFilial_ = codigo;
        }
    }
}

namespace {

QString Mov(const QString& tipoBanco) { return dialeto::NomeTabelaTemporaria(tipoBanco, u"#MOV"_s); }

// The row key #MOV carries elsewhere than on SQL Server, last in every order:
// an entry's lines share its code, and ties must not decide.
QString ChaveMov(const QString& tipoBanco, const QString& coluna)
{
    return dialeto::TextoOriginal(tipoBanco) ? QString() : u", "_s + coluna;
}

const QString Icms = u"NAT MOV 2-ICMS RECUPERAR"_s;
const QString Cofins = u"NAT MOV 5-COFINS RECUPERAR"_s;
const QString Pis = u"NAT MOV 3-PIS RECUPERAR"_s;
const QString Estoque = u"NAT MOV 0-ESTOQUE"_s;

// The branch's link of a plan account to another (kinds 13 and 14), and the
// counterparty of a stock invoice: looked up once per key in a pass.
class Consultas {
public:
    Consultas(qint64& contador, const std::vector<long>& linhas) : contador_(contador), linhas_(linhas) {}

    // The reduced account of the account that `codigo` is linked to, or nothing.
    std::optional<QVariant> Vinculo(bool debito, const QVariant& filial, const QString& codigo)
    {
        if (codigo.isEmpty() || !EhNumerico(codigo))
            return std::nullopt;
        const QString chave = (debito ? u"D"_s : u"C"_s) + Texto(filial) + u'|' + codigo;
        if (auto it = vinculos_.constFind(chave); it != vinculos_.cend())
            return *it;
        const QString lado = debito ? u"DEB"_s : u"CRED"_s;
        const QString tabela = u"TBL_"_s + lado;
        const QString sql = u"SELECT "_s + tabela + u".NR_CNT AS NR_CNT_"_s + lado + u", "_s + tabela
            + u".CD_CNT_CTB_RED AS CD_CNT_CTB_RED_"_s + lado + u", "_s + tabela + u".CD_DESP_REC AS CD_DESP_REC_"_s
            + lado + u" FROM GLB_DESP_REC "_s + tabela + u" LEFT JOIN GLB_MOV_OP_CNT_CTB_PRC_FILIAL VINC ON "_s + tabela
            + u".CD_DESP_REC = VINC.CD_CTA_"_s + lado + u"_VINC WHERE VINC.CD_FILIAL = "_s
            + QString::number(layouts::InteiroCampo(filial)) + u" AND VINC.CD_CTA_"_s + lado + u" = "_s
            + QString::number(ParaLong(codigo)) + u" ORDER BY "_s + tabela + u".CD_DESP_REC"_s;
        ado::Recordset rs;
        ++contador_;
        std::optional<QVariant> achado;
        if (SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
            achado = rs.Fields(1).Value();
        vinculos_.insert(chave, achado);
        return achado;
    }

    // The CNPJ or CPF digits of the invoice of a stock row, "" when the
    // invoice's nature leaves it out or there is none. The invoices of the
    // pass's branches and days are read once per kind.
    QString Terceiro(const ado::Recordset& rs, int movimento)
    {
        if (colunas_[0] < 0)
            colunas_ = {Coluna(rs, u"NR_DOC"_s), Coluna(rs, u"CD_FILIAL"_s), Coluna(rs, u"DT_MOV"_s)};
        const QString numero = NumeroNota(Texto(rs.Fields(colunas_[0]).Value()));
        if (numero.isEmpty())
            return {};
        if (!notasLidas_.contains(movimento))
            LeNotas(rs, movimento);
        return terceiros_.value(Chave(movimento, rs.Fields(colunas_[1]).Value(), numero,
                                      layouts::DataCampo(rs.Fields(colunas_[2]).Value())));
    }

private:
    // The invoice number of a document: NR_DOC up to its first "-"; "" when it is no number.
    static QString NumeroNota(QString documento)
    {
        if (const qsizetype traco = documento.indexOf(u'-'); traco >= 0)
            documento.truncate(traco);
        return EhNumerico(documento) ? QString::number(qint64(ValorNumerico(documento))) : QString();
    }
    // A column's position, read once per pass (an absent one throws as Fields does).
    static int Coluna(const ado::Recordset& rs, const QString& nome)
    {
        const int i = rs.IndiceCampo(nome);
        if (i < 0)
            rs.Fields(nome);
        return i;
    }
    static QString Chave(int movimento, const QVariant& filial, const QString& numero, const QDate& dia)
    {
        return QString::number(movimento) + u'|' + QString::number(layouts::InteiroCampo(filial)) + u'|' + numero + u'|'
            + dia.toString(u"yyyyMMdd"_s);
    }

    // The stock rows of the pass (the recordset's position is kept) give the branches and days to read.
    void LeNotas(const ado::Recordset& linhas, int movimento)
    {
        notasLidas_.insert(movimento);
        ado::Recordset rs = linhas.Clone();
        QSet<qint32> filiais;
        QDate inicio, fim;
        const int cMovimento = Coluna(rs, u"CD_MOVIMENTO"_s), cOrigem = Coluna(rs, u"ORIG_CONTA"_s),
                  cDia = Coluna(rs, u"DT_MOV"_s), cFilial = Coluna(rs, u"CD_FILIAL"_s);
        for (const long posicao : linhas_) {
            rs.setAbsolutePosition(posicao);
            if (layouts::InteiroCampo(rs.Fields(cMovimento).Value()) != movimento
                || Texto(rs.Fields(cOrigem).Value()) != Estoque)
                continue;
            const QDate dia = layouts::DataCampo(rs.Fields(cDia).Value());
            if (!dia.isValid())
                continue;   // no invoice to find for a row without date
            filiais.insert(layouts::InteiroCampo(rs.Fields(cFilial).Value()));
            inicio = inicio.isValid() ? std::min(inicio, dia) : dia;
            fim = fim.isValid() ? std::max(fim, dia) : dia;
        }
        if (filiais.isEmpty())
            return;
        const bool entrada = movimento == 13;
        const QString numero = entrada ? u"N.NR_NF"_s : u"N.NF_NF"_s;
        const QString data = entrada ? u"N.DT_ENT"_s : u"N.DT_EMI_NF"_s;
        const QString sql = u"SELECT N.CD_FILIAL, "_s + numero + u", "_s + data
            + u", COALESCE(C.FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT,0) AS FLAG_NAO_GERAR, COALESCE(N.CGC_CPF,'') AS CGC_CPF"
              " FROM "_s
            + (entrada ? u"V_EST_NF_ENT"_s : u"V_EST_NF_SAI"_s)
            + u" N INNER JOIN GLB_MOV_OP_CNT_CTB C ON C.CD_MOV_OP = N.CD_MOV_OP WHERE N.CD_FILIAL IN ("_s
            + ListaFiliais(filiais) + u") AND "_s + data + u" BETWEEN "_s + FormataDataBanco(QVariant(inicio))
            + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1) + u" ORDER BY N.CD_FILIAL, "_s + numero + u", "_s
            + data + u", C.TIPO_CONTA, 4, 5"_s;
        ado::Recordset r;
        ++contador_;
        if (!SelecionaRegistros(r, {}, {}, {}, {}, -1, -1, sql, 0))
            return;
        for (; !r.Eof(); r.MoveNext()) {
            const QString chave = Chave(movimento, r.Fields(0).Value(), Texto(r.Fields(1).Value()),
                                        layouts::DataCampo(r.Fields(2).Value()));
            // The invoice's first row decides.
            if (terceiros_.contains(chave))
                continue;
            terceiros_.insert(chave, ParaDouble(r.Fields(3).Value()) == 0 ? SomenteNumeros(Texto(r.Fields(4).Value()))
                                                                          : QString());
        }
    }

private:
    qint64& contador_;
    const std::vector<long>& linhas_;   // the pass's rows
    QHash<QString, std::optional<QVariant>> vinculos_;
    QHash<QString, QString> terceiros_;
    QSet<int> notasLidas_;
    std::array<int, 3> colunas_{-1, -1, -1};   // NR_DOC, CD_FILIAL, DT_MOV of the pass's rows
};


// ---- The three passes' rows, each pass's select ordered by the engine

const QString Passada = u"CASE WHEN M.CD_MOVIMENTO = 16 THEN 1 WHEN M.CD_MOVIMENTO = 18 THEN 2 ELSE 0 END"_s;
// The rows of each pass, as its own select chooses them.
const QString CondicaoPassada[3] = {u"M.CD_MOVIMENTO <> 16 AND M.CD_MOVIMENTO <> 18"_s, u"M.CD_MOVIMENTO = 16"_s,
                                    u"M.CD_MOVIMENTO = 18"_s};
// The payments' and receipts' rows: the bank's first, then the supplier's or the customer's.
const QString OrdemRegistro = u"CASE WHEN M.ORIG_CONTA = 'CNT BANC' THEN 0 WHEN M.ORIG_CONTA = 'FORNECEDOR' AND"
                              " M.CD_MOVIMENTO = 16 THEN 1 WHEN M.ORIG_CONTA = 'CLIENTES' AND M.CD_MOVIMENTO = 18"
                              " THEN 1 ELSE 2 END"_s;
// The receipts' duplicates ('X', by title) and titles ('T', by document).
const QString Documento = u"COALESCE(CASE WHEN M.TIPO_LANCTO = 'X' THEN M.NR_DP ELSE M.NR_DOC END,'')"_s;
const QString TipoDocumento = u"CASE WHEN M.TIPO_LANCTO = 'X' THEN 0 ELSE 1 END"_s;

// Each pass's ORDER BY, as the engine orders it (dates, texts and numbers as
// they are stored). The row key #MOV carries elsewhere than on SQL Server
// comes last: an entry's lines share its code, and ties must not decide.
QString Ordem(const QString& tipoBanco, int passada)
{
    QString termos;
    switch (passada) {
    case 0:
        termos = u"M.CD_FILIAL, M.DT_MOV, M.CD_MOVIMENTO, COALESCE(M.NR_DOC,''), M.VLR_LANC DESC, M.TP_TRANSA,"
                 " M.CD_LANC"_s;
        break;
    case 1: termos = u"M.DT_MOV, COALESCE(M.NR_DP,''), "_s + OrdemRegistro + u", M.CD_LANC"_s; break;
    default:
        termos = TipoDocumento + u", M.CD_FILIAL, M.DT_MOV, "_s + Documento
            + u", M.TP_TRANSA DESC, COALESCE(M.ORIG_CONTA,''), M.CD_LANC"_s;
        break;
    }
    return termos + ChaveMov(tipoBanco, u"M.ID_MOV"_s);
}

} // namespace

// Only the columns each pass's writer reads (every cell is carried through the
// server's sort and converted as it is read), and each account's first expense
// code, which only the general movements read, once per account, not per row.
QString ConsultaLinhas(const QString& tipoBanco, const QString& filtro, int passada)
{
    QString colunas, juncao;
    switch (passada) {
    case 0:
        colunas = u"COALESCE(CAST(V.CD_DESP_REC AS VARCHAR(20)),'') AS COD_VINC_ANT, M.CD_FILIAL, M.DT_MOV,"
                  " M.CD_MOVIMENTO, M.NR_DOC, M.TP_TRANSA, M.VLR_LANC, M.HIST, M.CNT_CONTABIL, M.ORIG_CONTA,"
                  " M.CNT_REDUZIDA, M.CD_CNT, M.CD_CNT_RED, M.CD_CNT_RED_DEBITO, M.VLR_CENTRO_CUSTO,"
                  " M.CNT_CENTRO_CUSTO"_s;
        juncao = u" LEFT JOIN (SELECT NR_CNT, TP_DESP_REC, MIN(CD_DESP_REC) AS CD_DESP_REC FROM GLB_DESP_REC"
                 " GROUP BY NR_CNT, TP_DESP_REC) V ON V.NR_CNT = M.CNT_CONTABIL"
                 " AND V.TP_DESP_REC = CASE WHEN M.TP_TRANSA = 'C' THEN 1 ELSE 0 END"_s;
        break;
    case 1:
        colunas = u"M.CD_FILIAL, M.DT_MOV, M.NR_DOC, M.TP_TRANSA, M.VLR_LANC, M.HIST, M.CNT_CONTABIL, M.ORIG_CONTA,"
                  " M.CNT_REDUZIDA, M.VLR_CENTRO_CUSTO, M.CNT_CENTRO_CUSTO"_s;
        break;
    default:
        colunas = u"M.CD_FILIAL, M.DT_MOV, M.TP_TRANSA, M.VLR_LANC, M.HIST, M.CNT_CONTABIL, M.CNT_REDUZIDA,"
                  " M.VLR_CENTRO_CUSTO, M.CNT_CENTRO_CUSTO"_s;
        break;
    }
    return u"SELECT "_s + colunas + ChaveMov(tipoBanco, u"M.ID_MOV"_s) + u" FROM "_s + Mov(tipoBanco) + u" M"_s + juncao
        + u" WHERE (M.CD_MOVIMENTO <> 18 OR (M.CD_MOVIMENTO = 18 AND M.TIPO_LANCTO IN ('X', 'T')))"_s + filtro
        + u" AND "_s + CondicaoPassada[passada] + u" ORDER BY "_s + Ordem(tipoBanco, passada);
}

bool LeLinhas(const QString& tipoBanco, const QString& filtro, LinhasProsoft& l)
{
    for (size_t p = 0; p < 3; ++p) {
        ado::Recordset& rs = l.rs[p];
        const bool linhas = SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, ConsultaLinhas(tipoBanco, filtro, int(p)),
                                               0);
        if (rs.State() != ado::adStateOpen)
            return false;
        if (linhas)
            for (long posicao = 1; posicao <= rs.RecordCount(); ++posicao)
                l.passadas[p].push_back(posicao);
    }
    return true;
}

void GerarRegistrosDiversosProsoft(ado::Recordset& rs, const std::vector<long>& linhas,
                                   ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const bool reduzida = arquivo.entrada.contaReduzida;
    Consultas consultas(arquivo.consultas, linhas);
    // Kept from row to row: a record pairs a debit row with the credit values before it.
    QString debRed, debCompleta, debCentro, credRed, credIcms, credCofins, credPis, credCompleta, credCentro;
    CamposLinha c(rs);
    // Each column found once; each value read only where the row uses it.
    const int cMovimento = c.Coluna(u"CD_MOVIMENTO"_s), cContabil = c.Coluna(u"CNT_CONTABIL"_s),
              cOrigem = c.Coluna(u"ORIG_CONTA"_s), cFilial = c.Coluna(u"CD_FILIAL"_s),
              cVinculo = c.Coluna(u"COD_VINC_ANT"_s), cTransacao = c.Coluna(u"TP_TRANSA"_s),
              cRedDebito = c.Coluna(u"CD_CNT_RED_DEBITO"_s), cReduzida = c.Coluna(u"CNT_REDUZIDA"_s),
              cRed = c.Coluna(u"CD_CNT_RED"_s), cCnt = c.Coluna(u"CD_CNT"_s), cDia = c.Coluna(u"DT_MOV"_s),
              cValor = c.Coluna(u"VLR_LANC"_s), cHistorico = c.Coluna(u"HIST"_s);
    for (const long posicao : linhas) {
        rs.setAbsolutePosition(posicao);
        arquivo.Exporta(c);
        const int movimento = int(layouts::InteiroCampo(c.Valor(cMovimento)));
        const bool estoque = movimento == 13 || movimento == 14;
        const QString origem = c.Texto(cOrigem);
        const bool debito = c.Texto(cTransacao) == u"D"_s;
        const auto vinculado = [&](bool lado) {
            std::optional<QVariant> v;
            if (estoque && !c.Texto(cContabil).isEmpty())
                v = consultas.Vinculo(lado, c.Valor(cFilial), c.Texto(cVinculo));
            return Conta(v ? *v : c.Valor(cRedDebito));
        };
        // The tax credit account a credit row of that origin sets.
        const auto impostos = [&]() {
            QString* conta = origem == Icms ? &credIcms
                : origem == Cofins          ? &credCofins
                : origem == Pis             ? &credPis
                                            : nullptr;
            if (conta)
                *conta = Conta(c.Valor(cReduzida));
            return conta != nullptr;
        };
        if (debito) {
            debRed = vinculado(true);
            // The full accounts only for full mode (a full account goes through the general formatter).
            debCompleta = reduzida ? QString() : Conta(c.Texto(cContabil));
            debCentro = CentroCusto(c);
        } else {
            if (estoque) {
                credRed = vinculado(false);
                impostos();
            } else if (!impostos()) {
                credRed = Conta(c.Valor(cRed));
            }
            credCompleta = reduzida ? QString() : Conta(c.Valor(cCnt));
            credCentro = CentroCusto(c);
        }
        if (debito) {
            QString terceiro;
            if (origem == Estoque && estoque)
                terceiro = consultas.Terceiro(rs, movimento);
            Registro r;
            r.data = layouts::DataCampo(c.Valor(cDia));
            r.contaDebito = reduzida ? debRed : debCompleta;
            r.terceiroDebito = movimento == 14 ? terceiro : QString();
            r.centroDebito = debCentro;
            if (reduzida)
                r.contaCredito = origem == Icms ? credIcms : origem == Cofins ? credCofins : origem == Pis ? credPis : credRed;
            else
                r.contaCredito = credCompleta;
            r.terceiroCredito = movimento == 13 ? terceiro : QString();
            r.centroCredito = credCentro;
            // Only the records need the amount and the cleaned history, not the credit rows before them.
            r.valor = Valor(c.Valor(cValor));
            r.historico = Historico(c.Valor(cHistorico));
            arquivo.Escreve(r);
            if (!arquivo.ContaGrande().isEmpty())
                return;
        }
        arquivo.andamento.Avanca();
    }
}

std::optional<QString> ContaQueNaoCabe(const QString& tipoBanco, const QString& filtro)
{
    // The full accounts of the rows the three passes read (CNT_CONTABIL is
    // the row's side: CD_CNT on a credit row), pass by pass in the general
    // movements' order, so that the one named is the one the passes meet first.
    // The general movements write at a debit row, its own account first, then
    // the credit account kept from the rows before it.
    QString credito;
    const auto confere = [&credito](const QVariant& contabil, const QVariant& transacao, bool geral) -> QString {
        const QString conta = Conta(contabil);
        if (geral && Texto(transacao) != u"D"_s) {
            credito = conta;
            return {};
        }
        if (BytesWindows1252(conta) > 5)
            return conta;
        if (geral && BytesWindows1252(credito) > 5)
            return credito;
        return {};
    };
    const QString sql = u"SELECT M.CNT_CONTABIL, M.TP_TRANSA, "_s + Passada + u" AS PASSADA FROM "_s + Mov(tipoBanco)
        + u" M WHERE (M.CD_MOVIMENTO <> 18 OR M.TIPO_LANCTO IN ('X','T'))"_s + filtro + u" ORDER BY PASSADA, "_s
        + Ordem(tipoBanco, 0);
    ado::Recordset rs;
    const bool comLinhas = SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0);
    if (rs.State() != ado::adStateOpen)
        return std::nullopt;
    for (; comLinhas && !rs.Eof(); rs.MoveNext())
        if (QString conta = confere(rs.Fields(0).Value(), rs.Fields(1).Value(), ParaInteiro(rs.Fields(2).Value()) == 0);
            !conta.isEmpty())
            return conta;
    return QString();
}

} // namespace prosoft

ResultadoLayout GerarArquivoProsoft(const EntradaLayout& entrada)
{
    ResultadoLayout resultado;
    using namespace prosoft;
    const auto recusaConta = [](const QString& conta) {
        MsgInconsistencia(layout::MensagemNaoCabe(
            u"A conta contábil "_s + NomeComCodigos(conta), 5, u"da conta do arquivo Prosoft"_s,
            u"Marque \"Gerar arquivo com Conta Reduzida, ignorar Conta Contábil\" para gerar o arquivo com as"
            " contas reduzidas."_s));
    };
    const QString& tipo = EstadoDoCore().TipoBanco;
    // The passes' rows read before any file is made.
    LinhasProsoft linhas;
    if (!LeLinhas(tipo, entrada.filtroValores, linhas))
        return resultado;
    // Full mode: an account that does not fit is refused before any file is made.
    if (!entrada.contaReduzida) {
        const std::optional<QString> conta = ContaQueNaoCabe(tipo, entrada.filtroValores);
        if (!conta)
            return resultado;
        if (!conta->isEmpty()) {
            recusaConta(*conta);
            return resultado;
        }
    }
    layout::ArquivoLayout arquivo;
    if (!arquivo.Abre(entrada.caminho))
        return resultado;
    ArquivoProsoft NumeroArquivoProsoft(entrada, arquivo);
    const auto termina = [&] {
        NumeroArquivoProsoft.andamento.Progresso(0);
        NumeroArquivoProsoft.Situacao(QString());
    };
    // A pass with rows: its writer; false when it met an account that does not fit.
    const auto passada = [&](size_t i, const QString& mensagem,
                             void (*escritor)(ado::Recordset&, const std::vector<long>&, ArquivoProsoft&)) {
        const std::vector<long>& l = linhas.passadas[i];
        if (l.empty())
            return true;
        ArquivoProsoft& a = NumeroArquivoProsoft;
        a.andamento.Progresso(0);
        a.Situacao(mensagem);
        a.andamento.Progresso(0, int(l.size()));
        a.NovaPassada();
        escritor(linhas.rs[i], l, a);
        a.andamento.Fim();
        return a.ContaGrande().isEmpty();
    };
    PassaPorCima(
        [&] {
            NumeroArquivoProsoft.andamento.Progresso(0);
            passada(0, u"Gerando registros diversos..."_s, GerarRegistrosDiversosProsoft)
                && passada(1, u"Gerando registros de pagamentos de fornecedor..."_s, GerarRegistrosPagamentoProsoft)
                && passada(2, u"Gerando registros de recebimento de duplicata Cliente..."_s,
                           GerarRegistrosRecebimentoProsoft);
            termina();
            if (const QString& conta = NumeroArquivoProsoft.ContaGrande(); !conta.isEmpty()) {
                recusaConta(conta);
                return;
            }
            // "Não" to a file that took the name meanwhile: no file of this run.
            if (!arquivo.Conclui())
                return;
            resultado.gerado = true;
            resultado.consultas = NumeroArquivoProsoft.consultas;
            MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.Caminho()));
        },
        [&] {
            termina();
            layout::MostraErro();
        });
    return resultado;
}

} // namespace kadrel
