// The export command of the accounting-movement form and its two writers:
// the Morvane layout from the search's rows and the simplified layout from
// the server's P_GERA_MOV_VENDAS_MORVANE.
#include "accounting_export/arquivos_movimento.h"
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
#include "platform/campo_limpo.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/progresso.h"

#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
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
    // Through CampoLimpo, whatever its fields: one record, one line.
    void Linha(const QString& texto)
    {
        bloco_ += CampoLimpo(texto);
        bloco_ += QLatin1StringView(CRLF);
        if (bloco_.size() >= 32768)
            Despeja();
    }
    void Despeja()
    {
        if (!bloco_.isEmpty())
            arquivo_.Escreve(CodificaWindows1252(bloco_));
        bloco_.clear();
    }

private:
    ArquivoExportacao& arquivo_;
    QString bloco_;
};

// The bar moves in steps of about one per cent, so it is not repainted per row.
class Progresso {
public:
    Progresso(const std::function<void(int, int)>& informa, long maximo)
        : informa_(informa), passo_(std::max(1L, maximo / 100)), maximo_(int(std::min<long>(maximo, 2147483647)))
    {
        if (informa_)
            informa_(0, maximo_);
    }
    void Avanca()
    {
        if (++valor_ % passo_ != 0 || !informa_)
            return;
        informa_(int(std::min<long>(valor_, maximo_)), -1);
    }
    // The work is written: the bar shows its end before the run sets it back.
    void Fim()
    {
        if (informa_)
            informa_(maximo_, -1);
    }

private:
    const std::function<void(int, int)>& informa_;
    long passo_;
    int maximo_;
    long valor_ = 0;
};

// The simplified file's bar over the whole run: a hundred steps for each call
// of the procedure (a kind and a branch), that call's rows spread over them, so
// the bar moves from the first call to the last instead of starting again at
// each (most calls take a few milliseconds).
class BarraChamadas {
public:
    BarraChamadas(const std::function<void(int, int)>& informa, qsizetype chamadas)
        : informa_(informa), maximo_(int(std::clamp<qsizetype>(chamadas, 1, 20000000)) * 100)
    {
        if (informa_)
            informa_(0, maximo_);
    }
    // `feitas` of the call's `total` rows written.
    void Linhas(long feitas, long total) { mostra(base_ + (total > 0 ? int(100 * feitas / total) : 100)); }
    // The call is done (or left out).
    void Chamada()
    {
        base_ = std::min(base_ + 100, maximo_);
        mostra(base_);
    }

private:
    void mostra(int valor)
    {
        if (valor == valor_ || !informa_)
            return;
        valor_ = valor;
        informa_(valor, -1);
    }
    const std::function<void(int, int)>& informa_;
    int maximo_;
    int base_ = 0;
    int valor_ = 0;
};

// An account in the "0000000" pattern: digits padded on the left, an empty
// account empty, anything else as the pattern writes it.
QString ContaNoPadrao(const QString& conta)
{
    if (conta.isEmpty())
        return QString();
    if (conta.size() <= 7 && std::all_of(conta.begin(), conta.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
        return conta.rightJustified(7, u'0');
    return Formata(conta, u"0000000"_s);
}

// A step whose failure the data layer has already shown.
struct FalhaJaMostrada {};

// Writes the lines and gives the file its name; a step that fails drops the
// work file and shows the error, and the run reports no success (nor when the
// user keeps a file that took the name during the run).
bool EscreveArquivo(ArquivoExportacao& arquivo, const EntradaMovimento& entrada,
                    const std::function<void(Saida&)>& escreve)
{
    const auto zera = [&] {
        if (entrada.progresso)
            entrada.progresso(0, -1);
    };
    bool concluido = false;
    try {
        Saida saida(arquivo);
        escreve(saida);
        saida.Despeja();
        concluido = arquivo.Conclui();
    } catch (const Erro& e) {
        arquivo.Descarta();
        zera();
        TrataErro(e, {});
        return false;
    } catch (const FalhaJaMostrada&) {
        arquivo.Descarta();
        zera();
        return false;
    }
    zera();
    return concluido;
}

// The Morvane lines of the search's rows: an "I" line opens each lot, an "L"
// line per entry; how the rows group into lots follows the entry's kind and
// the cash-closing and financial boxes.
class EscritaMorvane {
public:
    EscritaMorvane(const EntradaMovimento& entrada, Saida& saida)
        : entrada_(entrada), rs_(*entrada.movimentos), saida_(saida), caixa_(entrada.fechamentoCaixa),
          financeiro_(!caixa_ && entrada.movimentoFinanceiro)
    {
        cTransa_ = campo("TP_TRANSA");
        cConta_ = campo(entrada.contaReduzida ? "CNT_REDUZIDA" : "CNT_CONTABIL");
        cValor_ = campo("VLR_LANC");
        cHist_ = campo("HIST");
        cTipo_ = campo("TIPO_LANCTO");
        cMov_ = campo("CD_MOVIMENTO");
        cData_ = campo("DT_MOV");
        cContab_ = campo("CD_FILIAL_CONTAB");
        cProc_ = campo("NM_PROCEDURE");
        cGrupo_ = campo("CD_GRP_ECON");
        cMatriz_ = campo("FILIAL_MTZ_GRP_ECON");
    }

    void Escreve()
    {
        Progresso progresso(entrada_.progresso, rs_.RecordCount() + 2);
        for (; !rs_.Eof(); rs_.MoveNext()) {
            linha();
            progresso.Avanca();
        }
        progresso.Fim();
    }

private:
    int campo(const char* nome) const
    {
        for (int i = 0; i < rs_.FieldCount(); ++i)
            if (rs_.Fields(i).Name().compare(QLatin1StringView(nome), Qt::CaseInsensitive) == 0)
                return i;
        (void)rs_.Fields(QString::fromLatin1(nome));   // raises 3265
        return -1;
    }

    QString texto(int c) const
    {
        const QVariant& v = rs_.Fields(c).Value();
        return EhNulo(v) ? QString() : TextoPadrao(v);
    }

    void cabecalho(const QString& lote) { saida_.Linha(u"I;"_s + dataTexto_ + u';' + lote + u';' + filialContab_); }

    void lancamento(const QString& contaDebito, const QString& contaCredito)
    {
        saida_.Linha(u"L;"_s + TextoCentavos(centavos_, false) + u';'
                     + CampoWindows1252(ContaNoPadrao(contaDebito), u";") + u';'
                     + CampoWindows1252(ContaNoPadrao(contaCredito), u";") + u';' + historico_);
    }

    // The row's date texts, made again only when the date changes.
    void data()
    {
        const QVariant& dataCampo = rs_.Fields(cData_).Value();
        if (dataCampo == dataAnterior_)
            return;
        dataAnterior_ = dataCampo;
        const QDateTime d = ParaData(dataCampo);
        dataTexto_ = d.toString(u"dd/MM/yyyy"_s);
        dataChave_ = d.toString(u"ddMMyyyy"_s);
        dataPadrao_ = TextoPadrao(dataCampo);
    }

    void linha()
    {
        const QString transa = texto(cTransa_);
        const QString conta = texto(cConta_);
        const QString debito = transa == u"D"_s ? conta : QString();
        const QString credito = transa == u"C"_s ? conta : QString();
        const QVariant& valorCampo = rs_.Fields(cValor_).Value();
        // Halves to the even cent.
        centavos_ = qlonglong(std::nearbyint(ParaDouble(valorCampo) * 100));
        historico_ = CampoWindows1252(CTB_EXP_LANCTO_CONT::RetiraCaracteresEspeciaisContabil(texto(cHist_)), u";");
        const QString tipo = texto(cTipo_);
        const int movimento = int(ParaLong(rs_.Fields(cMov_).Value()));
        data();
        filialContab_ = CampoWindows1252(texto(cContab_), u";");

        if (tipo == u"X"_s && movimento != 8) {
            const QString chave = Formata(movimento, u"000"_s) + TextoPadrao(valorCampo).remove(u',').remove(u'.')
                + dataPadrao_;
            if (chave != chaveAnterior_)
                cabecalho(tipo);
            if (transa == u"C"_s && centavos_ != 0) {
                lancamento(debitoLembrado_, credito);
            } else {
                // Kept after use: a credit split over rows takes its entry's debit account.
                // A ledger account that is not a number is kept as its text, not lost as 0.
                const QString conta = debito.trimmed();
                if (EhNumerico(conta))
                    debitoLembrado_ = QString::number(qlonglong(std::llround(ParaDouble(conta))));
                else
                    debitoLembrado_ = conta.isEmpty() ? u"0"_s : debito;
            }
            chaveAnterior_ = chave;
        } else if (tipo == u"X"_s) {
            const QString chave = Formata(movimento, u"000"_s) + dataPadrao_;
            if (chave != chaveAnterior_)
                cabecalho(tipo);
            lancamento(debito, credito);
            chaveAnterior_ = chave;
        } else if (tipo == u"V"_s && movimento == 16 && !caixa_ && !entrada_.movimentoFinanceiro) {
            if (transa == u"C"_s && texto(cProc_) != u"P_EXP_CTB_MOV_PG_CRED"_s)
                cabecalho(tipo);
            lancamento(debito, credito);
        } else if (caixa_) {
            const QString chave = dataChave_ + Formata(rs_.Fields(cContab_).Value(), u"000000"_s);
            if (chave != chaveAnterior_)
                cabecalho(u"V"_s);
            lancamento(debito, credito);
            chaveAnterior_ = chave;
        } else if (financeiro_) {
            const QString matriz = texto(cMatriz_);
            const QString chave = Formata(rs_.Fields(cGrupo_).Value(), u"000"_s) + matriz + dataChave_;
            if (chave != chaveAnterior_ && matriz == u"1"_s)
                cabecalho(u"V"_s);
            lancamento(debito, credito);
            chaveAnterior_ = chave;
        } else {
            lancamento(debito, credito);
        }
    }

    const EntradaMovimento& entrada_;
    ado::Recordset& rs_;
    Saida& saida_;
    const bool caixa_, financeiro_;
    int cTransa_, cConta_, cValor_, cHist_, cTipo_, cMov_, cData_, cContab_, cProc_, cGrupo_, cMatriz_;
    // The row being written.
    qlonglong centavos_ = 0;
    QString historico_, filialContab_;
    // Kept from row to row.
    QString chaveAnterior_;
    QString debitoLembrado_ = u"0"_s;
    QVariant dataAnterior_;
    QString dataTexto_, dataChave_, dataPadrao_;
};

// The lines of P_GERA_MOV_VENDAS_MORVANE for one kind and branch (none for a
// branch that is not its group's head office when only those go); `sql` is
// the call, empty for a branch left out.
void linhasSimplificadas(const EntradaMovimento& entrada, qint32 movimento, qint32 filial, Saida& saida, QString& sql,
                         long& escritas, BarraChamadas& barra)
{
    sql.clear();
    bool pergunta = true;
    if (entrada.somenteMatriz && (movimento == 16 || movimento == 18)) {
        const QVariant matriz = BuscaValorCampo(u"PRC_FILIAL"_s, u"FILIAL_MTZ_GRP_ECON"_s,
                                                u"CD_FILIAL =  "_s + QString::number(filial));
        pergunta = !EhVazio(matriz) && ParaInteiro(matriz) == 1;
    }
    if (!pergunta)
        return;
    sql = u"EXEC P_GERA_MOV_VENDAS_MORVANE "_s + QString::number(filial) + u','
        + FormataDataBanco(QVariant(entrada.inicio)) + u',' + FormataDataBanco(QVariant(entrada.fim)) + u','
        + QString::number(movimento);
    ado::Recordset rs;
    if (!SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, sql)) {
        // A call that failed (no result at all, the data layer has
        // shown why) leaves the file incomplete: none is written.
        if (rs.State() != ado::adStateOpen)
            throw FalhaJaMostrada{};
        return;
    }
    const long total = rs.RecordCount();
    long feitas = 0;
    // The columns found once per call, not by name in every row.
    const auto coluna = [&rs](const char* nome) {
        const QString n = QString::fromLatin1(nome);
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.Fields(i).Name().compare(n, Qt::CaseInsensitive) == 0)
                return i;
        (void)rs.Fields(n); // raises 3265
        return -1;
    };
    const int cData = coluna("Dt_Mov"), cDebito = coluna("COD_CONTA_DEBITO"), cCredito = coluna("COD_CONTA_CREDITO"),
              cValor = coluna("Valor"), cHistorico = coluna("COD_HISTORICO"),
              cComplemento = coluna("COMPLEMENTO_HISTORICO"), cLote = coluna("INICIA_LOTE"),
              cFilial = coluna("CODIGO_FILIAL"), cCentroDebito = coluna("CENTRO_DE_CUSTO_DEBITO"),
              cCentroCredito = coluna("CENTRO_DE_CUSTO_CREDITO");
    const auto texto = [&rs](int c) { return TextoPadrao(rs.Fields(c).Value()); };
    const auto codigo = [&rs](int c, int digitos) {
        const QVariant& v = rs.Fields(c).Value();
        // A whole number not below 0 in the zeros pattern, as Formata writes it.
        if ((v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) && v.toLongLong() >= 0)
            return QString::number(v.toLongLong()).rightJustified(digitos, u'0');
        return CampoWindows1252(Formata(v, QString(digitos, u'0')), u";");
    };
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QStringList campos = {
            texto(cData),
            codigo(cDebito, 6),
            codigo(cCredito, 6),
            texto(cValor),
            codigo(cHistorico, 3),
            CampoWindows1252(texto(cComplemento), u";"),
            CampoWindows1252(texto(cLote), u";"),
            codigo(cFilial, 3),
            codigo(cCentroDebito, 3),
            codigo(cCentroCredito, 3),
        };
        saida.Linha(campos.join(u';') + u';');
        ++escritas;
        barra.Linhas(++feitas, total);
    }
}

} // namespace

bool AbreArquivo(ArquivoExportacao& arquivo, const QString& caminho, bool valido, const QString& mensagemErro)
{
    if (!valido) {
        MsgInconsistencia(mensagemErro);
        return false;
    }
    if (!ArquivoExportacao::PodeSubstituir(caminho))
        return false;
    try {
        arquivo.Abre(caminho);
    } catch (const Erro& erro) {
        // The layout's own text first, then what stands in the way when it is known.
        const QString motivo = MotivoDoErro(erro);
        MsgInconsistencia(motivo.isEmpty() ? mensagemErro : mensagemErro + u"\r\n\r\n"_s + motivo);
        return false;
    }
    return true;
}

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
    // Rows of another scope than the boxes' are no rows to write.
    ConfereEscopo();
    if (MsgPergunta(u"Deseja iniciar geração do arquivo de exportação?"_s) != 6)
        return;
    // From the answer to the end the run shows it works, the question's box gone from the form.
    const FormTrabalhando trabalhando(*this);
    const QString caminho = LBL_CAMINHO->text();
    if (caminho == u"C:\\"_s || caminho.isEmpty()) {
        MsgInconsistencia(u"Por favor, escolha o caminho do arquivo."_s);
        return;
    }
    LayoutDestino = CHK_LAYOUT_SIMPL->isChecked() ? u"LayoutSimplificado"_s : u"Morvane"_s;

    const QString pasta = CaminhoLocal(PastaPadrao);
    MostraPastaExportacao();
    if (!QDir(pasta).exists()) {
        // A file standing at the folder's path is named by the creation's own error.
        if (!QFileInfo::exists(pasta))
            MsgInconsistencia(u"Caminho não encontrado"_s);
        if (!CriaPastaExportacao(pasta))
            return;
    }

    // The other systems' targets name and write their own files. A writer that
    // let the search's rows go (its file stored, or a value too wide for its
    // columns) leaves nothing an export would take: the grid goes with them.
    const bool linhas = RsMovimentos.State() == ado::adStateOpen;
    if (Layouts && Layouts->Despacha()) {
        if (linhas && RsMovimentos.State() != ado::adStateOpen)
            DescartaPesquisa();
        return;
    }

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

ResultadoMovimento GerarArquivoMorvane(const EntradaMovimento& entrada)
{
    ResultadoMovimento resultado;
    ado::Recordset& rs = *entrada.movimentos;
    if (rs.State() == 0 || rs.RecordCount() <= 0) {
        MsgInformacao(u"Não há dados para geração de arquivo, neste movimento."_s);
        return resultado;
    }
    rs.MoveFirst();
    ArquivoExportacao arquivo;
    if (!AbreArquivo(arquivo, entrada.caminho, entrada.datasValidas, u"Erro ao abrir o arquivo para exportação!"_s))
        return resultado;
    resultado.gerado = EscreveArquivo(arquivo, entrada, [&](Saida& saida) { EscritaMorvane(entrada, saida).Escreve(); });
    if (resultado.gerado)
        MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.CaminhoFinal()));
    return resultado;
}

ResultadoMovimento GerarArquivoSimplificado(const EntradaMovimento& entrada)
{
    ResultadoMovimento resultado;
    ArquivoExportacao arquivo;
    if (!AbreArquivo(arquivo, entrada.caminho, entrada.datasValidas, u"Erro ao abrir o arquivo para exportação !"_s))
        return resultado;
    long escritas = 0;
    // The kinds by code, whichever order the list shows them in (by name
    // after a generation, by code after a reload): one file for one month.
    QList<qint32> tipos = entrada.tipos;
    std::sort(tipos.begin(), tipos.end());
    resultado.gerado = EscreveArquivo(arquivo, entrada, [&](Saida& saida) {
        BarraChamadas barra(entrada.progresso, tipos.size() * entrada.filiais.size());
        for (qint32 movimento : std::as_const(tipos))
            for (qint32 filial : entrada.filiais) {
                linhasSimplificadas(entrada, movimento, filial, saida, resultado.sqlExportacao, escritas, barra);
                barra.Chamada();
            }
    });
    if (resultado.gerado)
        MsgInformacao(escritas > 0 ? MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.CaminhoFinal())
                                   : u"Não há dados para geração de arquivo, neste movimento."_s);
    return resultado;
}

EntradaMovimento CTB_EXP_LANCTO_CONT::entradaArquivo()
{
    EntradaMovimento e;
    e.caminho = LBL_CAMINHO->text();
    e.inicio = MskDtInicial->Text();
    e.fim = MskFim->Text();
    e.datasValidas = EhData(e.inicio) && EhData(e.fim);
    e.movimentos = &RsMovimentos;
    e.contaReduzida = CHK_CNT_REDUZIDA->isChecked();
    e.fechamentoCaixa = CHK_FECH_CX->isChecked();
    e.movimentoFinanceiro = CHK_MOV_FINAN->isChecked();
    for (int i = 0; i < LstMovimento->ListCount(); ++i)
        if (LstMovimento->Selected(i))
            e.tipos << LstMovimento->ItemData(i);
    for (int i = 0; i < LST_FILIAL->ListCount(); ++i)
        if (LST_FILIAL->Selected(i))
            e.filiais << LST_FILIAL->ItemData(i);
    e.somenteMatriz = ChkFilialMatrizGrpEco->isChecked();
    e.progresso = [this](int valor, int maximo) { MostraProgresso(valor, maximo); };
    return e;
}

void CTB_EXP_LANCTO_CONT::MostraProgresso(int valor, int maximo)
{
    if (maximo >= 0)
        progresso::Maximo(ProgressBar1, maximo);
    progresso::Valor(ProgressBar1, valor);
    // A long run keeps its window painted at the display's pace, not at every row.
    if (trabalhos_ > 0 && progresso::Vez())
        FormTrabalhando::Repinta(*this);
}

void CTB_EXP_LANCTO_CONT::MostraPastaExportacao()
{
    LBL_CAMINHO->setText(QDir::toNativeSeparators(CaminhoLocal(PastaPadrao)) + QDir::separator());
}

void CTB_EXP_LANCTO_CONT::GerarArquivoMorvane()
{
    // The screen names only a file the run made.
    bool gerado = false;
    const auto pasta = qScopeGuard([&] {
        if (!gerado)
            MostraPastaExportacao();
    });
    gerado = kadrel::GerarArquivoMorvane(entradaArquivo()).gerado;
}

void CTB_EXP_LANCTO_CONT::GerarArquivoSimplificado()
{
    bool gerado = false;
    const auto pasta = qScopeGuard([&] {
        if (!gerado)
            MostraPastaExportacao();
    });
    const ResultadoMovimento r = kadrel::GerarArquivoSimplificado(entradaArquivo());
    SqlExportacao = r.sqlExportacao;
    gerado = r.gerado;
}

} // namespace kadrel
