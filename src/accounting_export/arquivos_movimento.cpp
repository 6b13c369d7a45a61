// The export command of the accounting-movement form and its two writers:
// the Morvane layout from the search's rows and the simplified layout from
// the server's P_GERA_MOV_VENDAS_MORVANE.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/textos_movimento.h"

#include "core/arquivo_exportacao.h"
#include "core/configuracao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

constexpr auto CRLF = "\r\n";

// Lines are gathered and handed to the file in blocks.
class Saida {
public:
    explicit Saida(ArquivoExportacao& arquivo) : arquivo_(arquivo) {}
    void Linha(const QString& texto)
    {
        bloco_ += texto;
        bloco_ += QLatin1StringView(CRLF);
        if (bloco_.size() >= 32768)
            Despeja();
    }
    void Despeja()
    {
        if (!bloco_.isEmpty())
            arquivo_.Escreve(bloco_);
        bloco_.clear();
    }

private:
    ArquivoExportacao& arquivo_;
    QString bloco_;
};

// The bar moves in steps of about one per cent, so it is not repainted per row.
class Progresso {
public:
    Progresso(QProgressBar* barra, long maximo) : barra_(barra), passo_(std::max(1L, maximo / 100))
    {
        barra_->setValue(0);
        barra_->setMaximum(int(std::min<long>(maximo, 2147483647)));
    }
    void Avanca()
    {
        if (++valor_ % passo_ == 0)
            barra_->setValue(int(std::min<long>(valor_, barra_->maximum())));
    }

private:
    QProgressBar* barra_;
    long passo_;
    long valor_ = 0;
};

// An account in the "0000000" pattern: digits padded on the left, an empty
// account empty, anything else as the pattern writes it.
QString Conta(const QString& conta)
{
    if (conta.isEmpty())
        return QString();
    if (conta.size() <= 7 && std::all_of(conta.begin(), conta.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
        return conta.rightJustified(7, u'0');
    return Formata(conta, u"0000000"_s);
}

// Opens the work file of the file named by the path label after the replace
// question; false (with the layout's message when it cannot be opened) ends
// the run. A date box that is not a date leaves a name that cannot be opened.
bool AbreArquivo(ArquivoExportacao& arquivo, const QString& caminho, bool datasValidas, const QString& mensagemErro)
{
    if (!datasValidas) {
        MsgInconsistencia(mensagemErro);
        return false;
    }
    if (!ArquivoExportacao::PodeSubstituir(caminho))
        return false;
    try {
        arquivo.Abre(caminho);
    } catch (const Erro&) {
        MsgInconsistencia(mensagemErro);
        return false;
    }
    return true;
}

// A step whose failure the data layer has already shown.
struct FalhaJaMostrada {};

// Writes the lines and gives the file its name; a step that fails drops the
// work file and shows the error, and the run reports no success (nor when the
// user keeps a file that took the name during the run).
bool EscreveArquivo(ArquivoExportacao& arquivo, QProgressBar* barra, const std::function<void(Saida&)>& escreve)
{
    bool concluido = false;
    try {
        Saida saida(arquivo);
        escreve(saida);
        saida.Despeja();
        concluido = arquivo.Conclui();
    } catch (const Erro& e) {
        arquivo.Descarta();
        barra->setValue(0);
        TrataErro(e, -1, 0, 0, nullptr, 0, QString());
        return false;
    } catch (const FalhaJaMostrada&) {
        arquivo.Descarta();
        barra->setValue(0);
        return false;
    }
    barra->setValue(0);
    return concluido;
}

} // namespace

void CTB_EXP_LANCTO_CONT::ClicaLayoutSimplificado()
{
    const QList<QCheckBox*> caixas = {CHK_CARREGA_MOV, CHK_CNT_REDUZIDA, CHK_MOV_FINAN, CHK_FECH_CX};
    if (CHK_LAYOUT_SIMPL->isChecked()) {
        for (QCheckBox* c : caixas)
            c->setChecked(false);
        for (QCheckBox* c : caixas)
            c->setEnabled(false);
        ChkFilialMatrizGrpEco->setEnabled(true);
    } else {
        for (QCheckBox* c : caixas)
            c->setEnabled(true);
        ChkFilialMatrizGrpEco->setEnabled(false);
        ChkFilialMatrizGrpEco->setChecked(false);
    }
}

void CTB_EXP_LANCTO_CONT::ExportarArquivo()
{
    if (MsgPergunta(u"Deseja iniciar geração do arquivo de exportação?"_s) != 6)
        return;
    const QString caminho = LBL_CAMINHO->text();
    if (caminho == u"C:\\"_s || caminho.isEmpty()) {
        MsgInconsistencia(u"Por favor, escolha o caminho do arquivo."_s);
        return;
    }
    LayoutDestino = CHK_LAYOUT_SIMPL->isChecked() ? u"LayoutSimplificado"_s : u"Morvane"_s;

    const QString pasta = CaminhoLocal(PastaPadrao);
    LBL_CAMINHO->setText(QDir::toNativeSeparators(pasta) + QDir::separator());
    if (!QDir(pasta).exists()) {
        MsgInconsistencia(u"Caminho não encontrado"_s);
        if (!CriaPastaExportacao(pasta))
            return;
    }

    // The other systems' targets name and write their own files.
    if (Layouts && Layouts->Despacha())
        return;

    QString sufixo = u".txt"_s;
    if (LayoutDestino == u"Morvane"_s) {
        if (CHK_FECH_CX->isChecked())
            sufixo = u"_CX.txt"_s;
        else if (CHK_MOV_FINAN->isChecked())
            sufixo = u"_FIN.txt"_s;
    }
    const QString nome = u"Mov_"_s + Formata(MskDtInicial->Text(), u"ddmmyyyy"_s) + u"_a_"_s
        + Formata(MskFim->Text(), u"ddmmyyyy"_s) + sufixo;
    LBL_CAMINHO->setText(QDir(pasta).filePath(nome));

    if (LayoutDestino == u"LayoutSimplificado"_s)
        GerarArquivoSimplificado();
    else
        GerarArquivoMorvane();
}

void CTB_EXP_LANCTO_CONT::GerarArquivoMorvane()
{
    ado::Recordset& rs = RsMovimentos;
    if (rs.State() == 0 || rs.RecordCount() <= 0) {
        MsgInformacao(u"Não há dados para geração de arquivo, neste movimento."_s);
        return;
    }
    rs.MoveFirst();
    ArquivoExportacao arquivo;
    if (!AbreArquivo(arquivo, LBL_CAMINHO->text(), EhData(MskDtInicial->Text()) && EhData(MskFim->Text()),
                     u"Erro ao abrir o arquivo para exportação!"_s))
        return;

    const bool reduzida = CHK_CNT_REDUZIDA->isChecked();
    const bool caixa = CHK_FECH_CX->isChecked();
    const bool financeiro = !caixa && CHK_MOV_FINAN->isChecked();
    const bool escrito = EscreveArquivo(arquivo, ProgressBar1, [&](Saida& saida) {
        Progresso progresso(ProgressBar1, rs.RecordCount() + 2);
        const auto campo = [&rs](const char* nome) {
            for (int i = 0; i < rs.FieldCount(); ++i)
                if (rs.Fields(i).Name().compare(QLatin1StringView(nome), Qt::CaseInsensitive) == 0)
                    return i;
            (void)rs.Fields(QString::fromLatin1(nome));   // raises 3265
            return -1;
        };
        const int cTransa = campo("TP_TRANSA"), cConta = campo(reduzida ? "CNT_REDUZIDA" : "CNT_CONTABIL"),
                  cValor = campo("VLR_LANC"), cHist = campo("HIST"), cTipo = campo("TIPO_LANCTO"),
                  cMov = campo("CD_MOVIMENTO"), cData = campo("DT_MOV"), cContab = campo("CD_FILIAL_CONTAB"),
                  cProc = campo("NM_PROCEDURE"), cGrupo = campo("CD_GRP_ECON"), cMatriz = campo("FILIAL_MTZ_GRP_ECON");
        const auto texto = [&rs](int c) {
            const QVariant& v = rs.Fields(c).Value();
            return EhNulo(v) ? QString() : TextoPadrao(v);
        };

        QString chaveAnterior;
        qlonglong debitoLembrado = 0;
        QVariant dataAnterior;
        QString dataTexto, dataChave, dataPadrao;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString transa = texto(cTransa);
            const QString conta = texto(cConta);
            const QString debito = transa == u"D"_s ? conta : QString();
            const QString credito = transa == u"C"_s ? conta : QString();
            const QVariant& valorCampo = rs.Fields(cValor).Value();
            // Halves to the even cent.
            const qlonglong centavos = qlonglong(std::nearbyint(ParaDouble(valorCampo) * 100));
            const QString historico = RetiraCaracteresEspeciaisContabil(texto(cHist));
            const QString tipo = texto(cTipo);
            const int movimento = int(ParaLong(rs.Fields(cMov).Value()));
            const QVariant& dataCampo = rs.Fields(cData).Value();
            if (dataCampo != dataAnterior) {
                dataAnterior = dataCampo;
                const QDateTime data = ParaData(dataCampo);
                dataTexto = data.toString(u"dd/MM/yyyy"_s);
                dataChave = data.toString(u"ddMMyyyy"_s);
                dataPadrao = TextoPadrao(dataCampo);
            }
            const QString filialContab = texto(cContab);

            const auto cabecalho = [&](const QString& lote) {
                saida.Linha(u"I;"_s + dataTexto + u';' + lote + u';' + filialContab);
            };
            const auto lancamento = [&](const QString& contaDebito, const QString& contaCredito) {
                saida.Linha(u"L;"_s + TextoCentavos(centavos, false) + u';' + Conta(contaDebito) + u';' + Conta(contaCredito) + u';'
                            + historico);
            };

            if (tipo == u"X"_s && movimento != 8) {
                const QString chave = Formata(movimento, u"000"_s)
                    + TextoPadrao(valorCampo).remove(u',').remove(u'.') + dataPadrao;
                if (chave != chaveAnterior)
                    cabecalho(tipo);
                if (transa == u"C"_s && centavos != 0) {
                    lancamento(QString::number(debitoLembrado), credito);
                } else {
                    // Kept after use: a credit split over rows takes its entry's debit account.
                    debitoLembrado = EhNumerico(debito) ? qlonglong(std::llround(ParaDouble(debito))) : 0;
                }
                chaveAnterior = chave;
            } else if (tipo == u"X"_s) {
                const QString chave = Formata(movimento, u"000"_s) + dataPadrao;
                if (chave != chaveAnterior)
                    cabecalho(tipo);
                lancamento(debito, credito);
                chaveAnterior = chave;
            } else if (tipo == u"V"_s && movimento == 16 && !caixa && !CHK_MOV_FINAN->isChecked()) {
                if (transa == u"C"_s && texto(cProc) != u"P_EXP_CTB_MOV_PG_CRED"_s)
                    cabecalho(tipo);
                lancamento(debito, credito);
            } else if (caixa) {
                const QString chave = dataChave + Formata(rs.Fields(cContab).Value(), u"000000"_s);
                if (chave != chaveAnterior)
                    cabecalho(u"V"_s);
                lancamento(debito, credito);
                chaveAnterior = chave;
            } else if (financeiro) {
                const QString matriz = texto(cMatriz);
                const QString chave = Formata(rs.Fields(cGrupo).Value(), u"000"_s) + matriz + dataChave;
                if (chave != chaveAnterior && matriz == u"1"_s)
                    cabecalho(u"V"_s);
                lancamento(debito, credito);
                chaveAnterior = chave;
            } else {
                lancamento(debito, credito);
            }
            progresso.Avanca();
        }
    });
    if (escrito)
        MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.CaminhoFinal()));
}

void CTB_EXP_LANCTO_CONT::GerarArquivoSimplificado()
{
    ArquivoExportacao arquivo;
    if (!AbreArquivo(arquivo, LBL_CAMINHO->text(), EhData(MskDtInicial->Text()) && EhData(MskFim->Text()),
                     u"Erro ao abrir o arquivo para exportação !"_s))
        return;
    ProgressBar1->setValue(0);

    QList<qint32> movimentos, filiais;
    for (int i = 0; i < LstMovimento->ListCount(); ++i)
        if (LstMovimento->Selected(i))
            movimentos << LstMovimento->ItemData(i);
    for (int i = 0; i < LST_FILIAL->ListCount(); ++i)
        if (LST_FILIAL->Selected(i))
            filiais << LST_FILIAL->ItemData(i);

    long escritas = 0;
    const bool escrito = EscreveArquivo(arquivo, ProgressBar1, [&](Saida& saida) {
        for (qint32 movimento : movimentos) {
            for (qint32 filial : filiais) {
                SqlExportacao.clear();
                bool pergunta = true;
                if (ChkFilialMatrizGrpEco->isChecked() && (movimento == 16 || movimento == 18)) {
                    const QVariant matriz = BuscaValorCampo(u"PRC_FILIAL"_s, u"FILIAL_MTZ_GRP_ECON"_s,
                                                            u"CD_FILIAL =  "_s + QString::number(filial));
                    pergunta = !EhVazio(matriz) && ParaInteiro(matriz) == 1;
                }
                if (!pergunta)
                    continue;
                SqlExportacao = u"EXEC P_GERA_MOV_VENDAS_MORVANE "_s + QString::number(filial) + u','
                    + FormataDataBanco(QVariant(MskDtInicial->Text())) + u','
                    + FormataDataBanco(QVariant(MskFim->Text())) + u',' + QString::number(movimento);
                ado::Recordset rs;
                if (!SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, SqlExportacao)) {
                    // A call that failed (no result at all, the data layer has
                    // shown why) leaves the file incomplete: none is written.
                    if (rs.State() != ado::adStateOpen)
                        throw FalhaJaMostrada{};
                    continue;
                }
                Progresso progresso(ProgressBar1, rs.RecordCount() + 1);
                const auto texto = [&rs](const char* nome) { return TextoPadrao(rs.Fields(QString::fromLatin1(nome)).Value()); };
                const auto codigo = [&rs](const char* nome, const char* padrao) {
                    return Formata(rs.Fields(QString::fromLatin1(nome)).Value(), QString::fromLatin1(padrao));
                };
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    const QStringList campos = {
                        texto("Dt_Mov"),
                        codigo("COD_CONTA_DEBITO", "000000"),
                        codigo("COD_CONTA_CREDITO", "000000"),
                        texto("Valor"),
                        codigo("COD_HISTORICO", "000"),
                        texto("COMPLEMENTO_HISTORICO"),
                        texto("INICIA_LOTE"),
                        codigo("CODIGO_FILIAL", "000"),
                        codigo("CENTRO_DE_CUSTO_DEBITO", "000"),
                        codigo("CENTRO_DE_CUSTO_CREDITO", "000"),
                    };
                    saida.Linha(campos.join(u';') + u';');
                    ++escritas;
                    progresso.Avanca();
                }
            }
        }
    });
    if (escrito)
        MsgInformacao(escritas > 0 ? MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.CaminhoFinal())
                               : u"Não há dados para geração de arquivo, neste movimento."_s);
}

} // namespace kadrel
