// Fixed-column writers: EBS and Cordilheira (target "Brisanel").
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "shell/filiais.h"

#include <QCheckBox>
#include <QHash>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using layouts::Milionesimos;
using layouts::RegistroFixo;

const QString MsgFalhaAbertura = u"Erro ao abrir o arquivo para exportação !"_s;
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

// EBS takes the whole text, which beyond 6 characters would push the rest of
// the record out of its columns: the first 6 are written, as Cordilheira does.
QString centroLongo(const QString& centro)
{
    if (centro.size() <= 3)
        return u"000000"_s;
    return layouts::ZerosTexto(centro.left(6), 6);
}

// CNPJ digits as the files carry them: marks blanked, blanks removed, 14 characters.
QString cnpj(const QString& cgc)
{
    return RemoveAcentos(cgc).remove(u' ').left(14);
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
struct Colunas {
    int data, valor, debito, credito, centro, hist, filial;
    explicit Colunas(const ado::Recordset& rs)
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
    const Colunas col(rs);
    int negativos = 0;
    QString primeiro;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const Milionesimos valor = layouts::LeValor(rs.Fields(col.valor).Value());
        if (layouts::CentavosPar(valor) >= 0)
            continue;
        if (negativos++ == 0) {
            const QVariant& filial = rs.Fields(col.filial).Value();
            const QString codigo = SemValor(filial) ? QString() : layouts::Zeros(layouts::InteiroCampo(filial), 3);
            const QString data = DataCampo(rs.Fields(col.data).Value()).toString(u"dd/MM/yyyy"_s);
            primeiro = u"Filial.: "_s + codigo + u"\r\nData.: "_s + data + u"\r\n"_s + layouts::TextoCampo(rs, col.hist)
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

} // namespace

void LayoutsContabeis::GerarArquivoEBS()
{
    if (!temMovimentos() || !AceitaNegativos(Form.RsMovimentos))
        return;
    ArquivoExportacao arquivo;
    if (!abreArquivo(arquivo, MsgFalhaAbertura))
        return;
    escreveFixo(arquivo, Fixo::EBS);
}

void LayoutsContabeis::GerarArquivoCordilheira(bool VariasFiliais)
{
    if (!temMovimentos())
        return;
    QString matriz;
    if (VariasFiliais) {
        matriz = cnpj(ObterCnpjMatrizGrupo());
        if (matriz.isEmpty()) {
            MsgInformacao(u"Não é possível gerar arquivo de exportação Multi-Estabelecimento para grupo econômico sem filial configurada como Matriz."_s);
            return;
        }
    }
    if (!AceitaNegativos(Form.RsMovimentos))
        return;
    ArquivoExportacao arquivo;
    if (!abreArquivo(arquivo, MsgFalhaAbertura))
        return;
    escreveFixo(arquivo, VariasFiliais ? Fixo::CordilheiraFiliais : Fixo::Cordilheira, matriz);
}

void LayoutsContabeis::escreveFixo(ArquivoExportacao& arquivo, Fixo layout, const QString& matriz)
{
    ado::Recordset& rs = Form.RsMovimentos;
    QProgressBar& barra = *Form.ProgressBar1;
    const Colunas col(rs);
    const bool ebs = layout == Fixo::EBS;
    const bool filiais = layout == Fixo::CordilheiraFiliais;
    const int largura = filiais ? 150 : 100;
    const int colunaSequencia = filiais ? 147 : 96;
    const int digitosSequencia = filiais ? 4 : 5;
    QStringList datas, filiaisRun;

    try {
        barra.setValue(0);
        Milionesimos total = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            total += layouts::LeValor(rs.Fields(col.valor).Value());

        QString dataCabecalho;
        if (ebs) {
            rs.MoveFirst();
            dataCabecalho = DataCampo(rs.Fields(col.data).Value()).toString(u"ddMMyyyy"_s);
        } else {
            const QString fim = Formata(Form.MskFim->Text(), u"dd/mm/yyyy"_s);
            Form.MskFim->SetText(fim);
            dataCabecalho = ParaData(UltimoDiaMes(fim.mid(3, 2) + u'/' + fim.mid(6, 4))).date().toString(u"ddMMyyyy"_s);
        }

        QString saida;
        saida.reserve(1 << 20);
        auto despeja = [&](bool sempre) {
            if (sempre || saida.size() >= (1 << 20)) {
                arquivo.Escreve(saida);
                saida.clear();
            }
        };
        int sequencia = 1;
        auto seq = [&] { return layouts::Zeros(sequencia, digitosSequencia); };
        RegistroFixo r;
        r.Em(1, u"C"_s).Em(2, ebs ? u"D"_s : u"M"_s).Em(3, dataCabecalho).Em(11, layouts::CampoValor(total))
            .Em(26, u"Descrição "_s).Em(46, u"OUT"_s);
        if (filiais)
            r.Em(50, matriz);
        r.Em(colunaSequencia, seq());
        saida += r.Linha(largura);
        sequencia = 2;
        barra.setMaximum(int(rs.RecordCount()) + 2);

        QHash<int, QString> cnpjFiliais;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QDate dia = DataCampo(rs.Fields(col.data).Value());
            const QVariant& codFilial = rs.Fields(col.filial).Value();
            const int filial = layouts::InteiroCampo(codFilial);
            if (dia.isValid())
                AdicionarDataExportada(dia.toString(u"dd/MM/yyyy"_s), datas);
            if (!SemValor(codFilial))
                AdicionarFilialExportada(int16_t(filial), filiaisRun);
            const Milionesimos valor = layouts::LeValor(rs.Fields(col.valor).Value());
            const qint64 centavos = layouts::CentavosPar(valor);
            if (centavos != 0) {
                const QString hist = layouts::TextoCampo(rs, col.hist);
                const QString centro = layouts::TextoCampo(rs, col.centro);
                r.Em(1, u"L"_s)
                    .Em(2, ebs ? u"00000000"_s : dia.toString(u"ddMMyyyy"_s))
                    .Em(10, reduzida(rs.Fields(col.debito).Value()))
                    .Em(16, reduzida(rs.Fields(col.credito).Value()))
                    .Em(22, u"003"_s)
                    .Em(25, hist.left(25).leftJustified(25, u' '))
                    .Em(50, layouts::CampoValor(Milionesimos(centavos) * 10000))
                    .Em(65, centroCurto(centro));
                if (filiais) {
                    auto it = cnpjFiliais.find(filial);
                    if (it == cnpjFiliais.end())
                        it = cnpjFiliais.insert(filial, SemValor(codFilial) ? QString() : cnpj(cgcFilial(filial)));
                    r.Em(96, layouts::Zeros(filial, 3)).Em(99, centroLongo(centro)).Em(105, *it);
                    r.Em(147, seq());
                    saida += r.Linha(150);
                } else {
                    r.Em(96, seq()).Em(192, centroLongo(centro));
                    saida += r.Linha(199);
                }
                ++sequencia;
                for (const QString& parte : partesHistorico(hist)) {
                    r.Em(1, u"H"_s).Em(2, parte.leftJustified(50, u' ')).Em(colunaSequencia, seq());
                    saida += r.Linha(largura);
                    ++sequencia;
                }
                despeja(false);
            }
            barra.setValue(std::min(barra.value() + 1, barra.maximum()));
        }
        despeja(true);
        if (ebs)
            rs = ado::Recordset();
    } catch (const Erro& e) {
        falhaEscrita(arquivo, e);
        return;
    }
    if (!concluiArquivo(arquivo, filiaisRun))
        return;
    MsgInformacao(MensagemComArquivo(MsgFim, arquivo.CaminhoFinal()));
}

QString LayoutsContabeis::ObterCnpjMatrizGrupo()
{
    const EstadoCore& e = EstadoDoCore();
    ado::Recordset rs;
    const QString condicao = u"PRC_GRP_ECON_PRC_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND  PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL = "
                             u"PRC_FILIAL.CD_FILIAL AND PRC_FILIAL.FILIAL_MTZ_GRP_ECON = 1 "_s
        + u" AND PRC_GRP_ECON_PRC_FILIAL.CD_EMP = "_s + QString::number(e.EmpresaAtual)
        + u" AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = "_s + QString::number(Form.GrupoSelecionado);
    if (!SelecionaRegistros(rs, u"PRC_GRP_ECON_PRC_FILIAL, PRC_FILIAL  "_s, u"PRC_FILIAL.CGC CNPJ "_s, condicao))
        return {};
    const QVariant& v = rs.Fields(u"CNPJ"_s).Value();
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace kadrel
