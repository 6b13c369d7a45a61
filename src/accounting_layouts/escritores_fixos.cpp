// Fixed-column writers: EBS and Cordilheira (target "Brisanel").
#include "accounting_layouts/layouts_recordset.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/mensagens.h"
#include "platform/erro.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"
#include "shell/filiais.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using layouts::Milionesimos;
using layouts::RegistroFixo;

const QString MsgFalhaAberturaFixos = u"Erro ao abrir o arquivo para exportação !"_s;
const QString MsgFim = u"Arquivo gerado com sucesso!\r\nMovimento bloqueado para Filial(is) e Data(s) Exportadas."_s;

// The history in pieces of 50: one, two or three; nothing after the 150th character.
QStringList partesHistorico(const QString& h)
{
    QStringList r;
    for (int i = 0; i < 3 && i * 50 < h.size(); ++i)
        r << h.mid(i * 50, 50);
    return r;
}

QString centroCurto(const QString& centro)
{
    return !centro.isEmpty() && centro.size() <= 3 ? layouts::ZerosTexto(centro, 3) : u"000"_s;
}

// The whole text: a centre cut to its first 6 characters would name another
// centre, so one wider than its 6 columns is left for the field's check to refuse.
QString centroLongo(const QString& centro)
{
    if (centro.size() <= 3)
        return u"000000"_s;
    return layouts::ZerosTexto(centro, 6);
}

// CNPJ digits as the files carry them: marks blanked, blanks removed, 14 bytes.
QString cnpj(const QString& cgc)
{
    return ComoWindows1252(RemoveAcentos(CampoLimpo(cgc))).remove(u' ').left(14);
}

QString reduzida(const QVariant& v) { return layouts::Zeros(layouts::InteiroCampo(v), 6); }

using layouts::DataCampo;
using layouts::SemValor;

// The CGC of a branch, empty when it has none (the header of kind 10 refuses a Null).
QString cgcFilial(int filial)
{
    try {
        return CabecalhoFilial(10, filial);
    } catch (const Erro& e) {
        if (e.numero() != erros::UsoInvalidoNull)
            throw;
        return {};
    }
}

// The columns the two writers read, found once.
struct ColunasFixas {
    int data, valor, debito, credito, centro, hist, filial;
    explicit ColunasFixas(const ado::Recordset& rs)
        : data(rs.IndiceCampo(u"Dt_Mov"_s)), valor(rs.IndiceCampo(u"vlr_lanc"_s)),
          debito(rs.IndiceCampo(u"CD_CNT_RED_DEBITO"_s)), credito(rs.IndiceCampo(u"CD_CNT_RED"_s)),
          centro(rs.IndiceCampo(u"CNT_CENTRO_CUSTO"_s)), hist(rs.IndiceCampo(u"Hist"_s)),
          filial(rs.IndiceCampo(u"CD_FILIAL"_s))
    {
    }
};

} // namespace

namespace {

// The amount fields carry no sign: when entries would lose theirs, the user
// is asked once, before anything is written, whether the file goes out so
// (whatever CHK_MSG says); false when not.
bool AceitaNegativos(ado::Recordset& rs)
{
    const ColunasFixas col(rs);
    int negativos = 0;
    QString primeiro;
    const layouts::RegistrosLancamento registros(rs, {});
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (!registros.Escreve(rs))
            continue;
        const Milionesimos valor = layouts::LeValor(rs.Fields(col.valor).Value());
        if (layouts::CentavosPar(valor) >= 0)
            continue;
        if (negativos++ == 0) {
            const QVariant& filial = rs.Fields(col.filial).Value();
            const QString codigo = SemValor(filial) ? QString() : layouts::Zeros(layouts::InteiroCampo(filial), 3);
            const QString data = DataCampo(rs.Fields(col.data).Value()).toString(u"dd/MM/yyyy"_s);
            primeiro = u"Filial.: "_s + codigo + u"\r\nData.: "_s + data + u"\r\n"_s
                + NomeComCodigos(layouts::TextoCampo(rs, col.hist))
                + u"\r\nValor: -"_s + layouts::ValorMensagem(-valor);
        }
    }
    rs.MoveFirst();
    if (negativos == 0)
        return true;
    const QString pergunta = u"Existem lançamentos com valor negativo!\r\n\r\nQuantidade: "_s
        + QString::number(negativos) + u"\r\n\r\nPrimeiro lançamento negativo:\r\n"_s + primeiro
        + u"\r\n\r\nO arquivo grava os valores sem o sinal.\r\n\r\nDeseja continuar a exportação?"_s;
    return MsgPergunta(pergunta, 0) == 6;
}

enum class Fixo { EBS, Cordilheira, CordilheiraFiliais };

const QString ContasReduzidas = u"Cadastre as contas do movimento com contas reduzidas de até 6 dígitos."_s;
const QString CentroDeCusto = u"Confira a conta de centro de custo dos lançamentos."_s;
const QString RegistroLancamento = u"registro de lançamento"_s;

// The header, the entry records and their history records, numbered in
// sequence. A value wider than its field ends the run (layout::NaoCabe) at the
// first record that would hold it.
class EscritaFixa {
public:
    EscritaFixa(const EntradaLayout& entrada, Fixo layout, const QString& matriz)
        : entrada_(entrada), rs_(*entrada.movimentos), col_(rs_), ebs_(layout == Fixo::EBS),
          filiais_(layout == Fixo::CordilheiraFiliais), largura_(filiais_ ? 150 : 100),
          destino_(ebs_ ? u"EBS"_s : u"Brisanel"_s), matriz_(matriz), registros_(rs_, {col_.debito, col_.centro}),
          sequencia_{u"o número de sequência"_s, filiais_ ? 147 : 96, filiais_ ? 4 : 5,
                     u"Gere o arquivo de um período menor: cabem nele até "_s + (filiais_ ? u"9999"_s : u"99999"_s)
                         + u" registros."_s},
          centroLongo_{u"o centro de custo"_s, filiais_ ? 99 : 192, 6, CentroDeCusto}
    {
    }

    void Escreve(ArquivoExportacao& arquivo, layout::Andamento& andamento)
    {
        andamento.Progresso(0);
        QString saida;
        saida.reserve(1 << 20);
        auto despeja = [&](bool sempre) {
            if (sempre || saida.size() >= (1 << 20)) {
                arquivo.Escreve(CodificaWindows1252(saida));
                saida.clear();
            }
        };
        cabecalho(saida);
        andamento.Progresso(andamento.Valor(), int(rs_.RecordCount()) + 2);
        for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext()) {
            if (registros_.Escreve(rs_))
                lancamento(saida);
            despeja(false);
            andamento.Avanca();
        }
        despeja(true);
    }

private:
    // The field's text at its column, refused when wider than the field.
    void campo(const layout::CampoFixo& c, const QString& texto, const QString& registro, const QString& mostrado = {})
    {
        layout::ConfereCampo(texto, c, registro, numero_, destino_, mostrado);
        r_.Em(c.coluna, texto);
    }

    void seq(const QString& registro) { campo(sequencia_, layouts::Zeros(numero_, sequencia_.largura), registro); }

    // The header record: the total of the records written and the date of the file.
    void cabecalho(QString& saida)
    {
        Milionesimos total = 0;
        for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext())
            if (registros_.Escreve(rs_))
                total += layouts::LeValor(rs_.Fields(col_.valor).Value());
        QString dataCabecalho;
        if (ebs_) {
            rs_.MoveFirst();
            dataCabecalho = DataCampo(rs_.Fields(col_.data).Value()).toString(u"ddMMyyyy"_s);
        } else {
            const QString& fim = entrada_.fimTexto;
            dataCabecalho = ParaData(UltimoDiaMes(fim.mid(3, 2) + u'/' + fim.mid(6, 4))).date().toString(u"ddMMyyyy"_s);
        }
        const QString registro = u"registro de cabeçalho"_s;
        r_.Em(1, u"C"_s).Em(2, ebs_ ? u"D"_s : u"M"_s).Em(3, dataCabecalho);
        campo({u"o total"_s, 11, 15, u"Gere o arquivo de um período menor, de total até 9.999.999.999.999,99."_s},
              layouts::CampoValor(total), registro, layouts::ValorMensagem(total));
        r_.Em(26, u"Descrição "_s).Em(46, u"OUT"_s);
        if (filiais_)
            r_.Em(50, matriz_);
        seq(registro);
        saida += r_.Linha(largura_);
        numero_ = 2;
    }

    // A record of a non-zero amount and its history records.
    void lancamento(QString& saida)
    {
        const QDate dia = DataCampo(rs_.Fields(col_.data).Value());
        const QVariant& codFilial = rs_.Fields(col_.filial).Value();
        const int filial = layouts::InteiroCampo(codFilial);
        if (dia.isValid() && entrada_.adicionaData)
            entrada_.adicionaData(dia.toString(u"dd/MM/yyyy"_s));
        if (!SemValor(codFilial) && entrada_.adicionaFilial)
            entrada_.adicionaFilial(int16_t(filial));
        const qint64 centavos = layouts::CentavosPar(layouts::LeValor(rs_.Fields(col_.valor).Value()));
        if (centavos == 0)
            return;
        // As the file holds them: their sizes, cuts and parts count its bytes.
        const QString hist = CampoWindows1252(layouts::TextoCampo(rs_, col_.hist));
        const QString centro = CampoWindows1252(layouts::TextoDe(registros_.Debito(rs_, col_.centro)));
        r_.Em(1, u"L"_s).Em(2, ebs_ ? u"00000000"_s : dia.toString(u"ddMMyyyy"_s));
        campo({u"a conta reduzida de débito"_s, 10, 6, ContasReduzidas}, reduzida(registros_.Debito(rs_, col_.debito)),
              RegistroLancamento);
        campo({u"a conta reduzida de crédito"_s, 16, 6, ContasReduzidas}, reduzida(rs_.Fields(col_.credito).Value()),
              RegistroLancamento);
        r_.Em(22, u"003"_s).Em(25, hist.left(25).leftJustified(25, u' '));
        const Milionesimos valor = Milionesimos(centavos) * 10000;
        campo({u"o valor"_s, 50, 15, u"Confira o valor do lançamento: cabe no arquivo até 9.999.999.999.999,99."_s},
              layouts::CampoValor(valor), RegistroLancamento, layouts::ValorMensagem(valor));
        campo({u"o centro de custo"_s, 65, 3, CentroDeCusto}, centroCurto(centro), RegistroLancamento);
        if (filiais_) {
            campo({u"o código da filial"_s, 96, 3, u"Exporte sem as filiais de código acima de 999."_s},
                  layouts::Zeros(filial, 3), RegistroLancamento);
            campo(centroLongo_, centroLongo(centro), RegistroLancamento);
            auto it = cnpjFiliais_.find(filial);
            if (it == cnpjFiliais_.end())
                it = cnpjFiliais_.insert(filial, SemValor(codFilial) ? QString() : cnpj(cgcFilial(filial)));
            r_.Em(105, *it);
            seq(RegistroLancamento);
            saida += r_.Linha(150);
        } else {
            seq(RegistroLancamento);
            campo(centroLongo_, centroLongo(centro), RegistroLancamento);
            saida += r_.Linha(199);
        }
        ++numero_;
        for (const QString& parte : partesHistorico(hist)) {
            r_.Em(1, u"H"_s).Em(2, parte.leftJustified(50, u' '));
            seq(u"registro de histórico"_s);
            saida += r_.Linha(largura_);
            ++numero_;
        }
    }

    const EntradaLayout& entrada_;
    ado::Recordset& rs_;
    const ColunasFixas col_;
    const bool ebs_, filiais_;
    const int largura_;
    const QString destino_;
    const QString matriz_;
    const layouts::RegistrosLancamento registros_;
    const layout::CampoFixo sequencia_, centroLongo_;
    int numero_ = 1; // the sequence number of the record in hand, its line in the file
    RegistroFixo r_;
    QHash<int, QString> cnpjFiliais_;
};

ResultadoLayout escreveFixo(const EntradaLayout& entrada, Fixo layout, const QString& matriz = {})
{
    ResultadoLayout resultado;
    const bool concluido = layout::EscreveMovimentos(
        entrada, MsgFalhaAberturaFixos, resultado, [&](ArquivoExportacao& arquivo, layout::Andamento& andamento) {
            EscritaFixa(entrada, layout, matriz).Escreve(arquivo, andamento);
        });
    // The search's rows go once the file and its lock are stored: a run that
    // stored nothing (its lock's commit refused) leaves them to the next. Rows
    // that do not fit the layout's columns go too: only another search (a
    // shorter period, the accounts fixed) gives a file.
    if ((concluido && layout == Fixo::EBS) || resultado.recusado)
        *entrada.movimentos = ado::Recordset();
    if (concluido)
        MsgInformacao(MensagemComArquivo(MsgFim, entrada.caminho));
    return resultado;
}

} // namespace

ResultadoLayout GerarArquivoEBS(const EntradaLayout& entrada)
{
    if (!layout::TemMovimentos(entrada) || !AceitaNegativos(*entrada.movimentos))
        return {};
    return escreveFixo(entrada, Fixo::EBS);
}

ResultadoLayout GerarArquivoCordilheira(const EntradaLayout& entrada, bool VariasFiliais)
{
    if (!layout::TemMovimentos(entrada))
        return {};
    QString matriz;
    if (VariasFiliais) {
        matriz = cnpj(CnpjMatrizGrupo(entrada.grupo));
        if (matriz.isEmpty()) {
            MsgInformacao(u"Não é possível gerar arquivo de exportação Multi-Estabelecimento para grupo econômico sem filial configurada como Matriz."_s);
            return {};
        }
    }
    if (!AceitaNegativos(*entrada.movimentos))
        return {};
    return escreveFixo(entrada, VariasFiliais ? Fixo::CordilheiraFiliais : Fixo::Cordilheira, matriz);
}

QString CnpjMatrizGrupo(int32_t grupo)
{
    ado::Recordset rs;
    const QString condicao = u"PRC_GRP_ECON_PRC_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND  PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL = "
                             u"PRC_FILIAL.CD_FILIAL AND PRC_FILIAL.FILIAL_MTZ_GRP_ECON = 1 "_s
        + u" AND "_s + CondicaoEmpresa(u"PRC_GRP_ECON_PRC_FILIAL"_s) + u" AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = "_s
        + QString::number(grupo);
    if (!SelecionaRegistros(rs, u"PRC_GRP_ECON_PRC_FILIAL, PRC_FILIAL  "_s, u"PRC_FILIAL.CGC CNPJ "_s, condicao))
        return {};
    const QVariant& v = rs.Fields(u"CNPJ"_s).Value();
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace kadrel
