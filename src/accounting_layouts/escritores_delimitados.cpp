// Comma-separated writers: Mult and RADAR.
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/escrita_layout.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QCheckBox>
#include <QProgressBar>

#include <optional>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using layouts::Milionesimos;

const QString MsgFalhaAbertura = u"Erro ao abrir o arquivo para exportação."_s;
using layouts::TextoCampo;

} // namespace

void LayoutsContabeis::GerarArquivoMult() { escreveDelimitado(true); }

void LayoutsContabeis::GerarArquivoRadar() { escreveDelimitado(false); }

void LayoutsContabeis::escreveDelimitado(bool mult)
{
    ado::Recordset& rs = Form.RsMovimentos;
    if (!temMovimentos())
        return;
    ArquivoExportacao arquivo;
    if (!abreArquivo(arquivo, MsgFalhaAbertura))
        return;

    QProgressBar& barra = *Form.ProgressBar1;
    const int cLanc = rs.IndiceCampo(u"Cd_Lanc"_s), cFilial = rs.IndiceCampo(u"CD_FILIAL"_s),
              cData = rs.IndiceCampo(u"Dt_Mov"_s), cRedDeb = rs.IndiceCampo(u"CD_CNT_RED_DEBITO"_s),
              cRed = rs.IndiceCampo(u"CD_CNT_RED"_s), cDeb = rs.IndiceCampo(u"CD_CNT_DEBITO"_s),
              cCred = rs.IndiceCampo(u"Cd_Cnt"_s), cValor = rs.IndiceCampo(u"vlr_lanc"_s),
              cHist = rs.IndiceCampo(u"Hist"_s), cCentro = rs.IndiceCampo(u"CNT_CENTRO_CUSTO"_s);
    QStringList datas, filiais;
    const long total = rs.RecordCount();
    const bool semMensagens = Form.CHK_MSG->isChecked();
    bool avisos = true, pergunta = true, inconsistencia = false;
    std::optional<qlonglong> ultimoLanc;
    int ultimaFilial = 0;
    QString filialContab;
    try {
        barra.setValue(0);
        // The bar counts in percent here.
        barra.setMaximum(100);
        QString saida;
        long antes = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++antes) {
            barra.setValue(int(100 * antes / total));
            if (mult) {
                const qlonglong lanc = cLanc >= 0 ? rs.Fields(cLanc).Value().toLongLong() : 0;
                if (ultimoLanc && lanc == *ultimoLanc)
                    continue;
                ultimoLanc = lanc;
            }
            const QVariant& codFilial = rs.Fields(cFilial).Value();
            const int filial = layouts::InteiroCampo(codFilial);
            if (filial != ultimaFilial) {
                ultimaFilial = filial;
                const QVariant v = BuscaValorCampo(u"PRC_FILIAL"_s, u"CD_FILIAL_CONTAB"_s,
                                                   u"CD_EMP="_s + QString::number(EstadoDoCore().EmpresaAtual)
                                                       + u" AND CD_FILIAL="_s + QString::number(filial));
                filialContab = v.isValid() && !v.isNull() ? TextoPadrao(v) : QString();
            }
            const QDate dia = layouts::DataCampo(rs.Fields(cData).Value());
            if (dia.isValid())
                AdicionarDataExportada(dia.toString(u"dd/MM/yyyy"_s), datas);
            if (!layouts::SemValor(codFilial))
                AdicionarFilialExportada(int16_t(filial), filiais);
            const Milionesimos valor = layouts::LeValor(rs.Fields(cValor).Value());
            const QString hist = TextoCampo(rs, cHist);

            const qint32 credito = layouts::InteiroCampo(rs.Fields(cRed).Value());
            const qint32 debito = layouts::InteiroCampo(rs.Fields(cRedDeb).Value());
            const bool semConta = mult ? credito == 0 && debito == 0
                                       : TextoCampo(rs, cDeb).isEmpty() && TextoCampo(rs, cCred).isEmpty();
            if (semConta) {
                inconsistencia = true;
                if (!semMensagens && avisos) {
                    MsgAdvertencia(u"Existem contas reduzidas com código zero!\r\n\r\nFavor Verificar !\r\n\r\nFilial.: "_s
                                   + layouts::Zeros(filial, 3) + u"\r\n\r\nData.: "_s + dia.toString(u"dd/MM/yyyy"_s)
                                   + u"\r\n\r\n"_s + hist + u"\r\n\r\nValor: "_s + layouts::ValorMensagem(valor));
                    if (mult && pergunta) {
                        if (MsgPergunta(u"Deseja continuar informando sobre contas zeradas?"_s, 0) == 6)
                            pergunta = false;
                        else
                            avisos = false;
                    }
                }
            }
            const qint64 centavos = layouts::CentavosPar(valor);
            if (centavos == 0)
                continue;
            const QString limpo = Form.RetiraCaracteresEspeciaisContabil(hist);
            const QString textoValor = layouts::TextoValor(centavos);
            if (mult) {
                const QString codigo = filialContab.isEmpty() ? QString() : layouts::ZerosTexto(filialContab, 3);
                // A double quote inside a field is doubled, as comma-separated readers expect.
                auto aspas = [](QString t) { return u'"' + t.replace(u"\""_s, u"\"\""_s) + u'"'; };
                saida += aspas(codigo) + u',' + dia.toString(u"dd/MM/yy"_s) + u','
                    + aspas(QString::number(debito)) + u',' + aspas(QString::number(credito)) + u',' + textoValor + u','
                    + aspas(u"0"_s) + u',' + aspas(limpo) + u",\"\",\"\",\"\",\"\"\r\n"_s;
            } else {
                saida += filialContab + u",0,"_s + dia.toString(u"ddMMyy"_s) + u',' + TextoCampo(rs, cDeb).trimmed() + u','
                    + TextoCampo(rs, cCred).trimmed() + u',' + textoValor + u",1,\""_s + limpo + u"\"\r\n"_s;
                const QString centro = TextoCampo(rs, cCentro);
                if (!centro.trimmed().isEmpty())
                    saida += textoValor + u',' + centro + u"\r\n"_s;
            }
            if (saida.size() >= (1 << 20)) {
                arquivo.Escreve(saida);
                saida.clear();
            }
        }
        arquivo.Escreve(saida);
        if (!mult)
            rs = ado::Recordset();
    } catch (const Erro& e) {
        falhaEscrita(arquivo, e);
        return;
    }
    if (!concluiArquivo(arquivo, filiais))
        return;
    layout::MensagemFinalBloqueio(inconsistencia, arquivo.CaminhoFinal());
}

} // namespace kadrel
