#include "fiscal_export/geracao_fiscal.h"
#include "fiscal_export/registros_produtos.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/execucao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/leituras_antecipadas.h"
#include "platform/dialeto.h"
#include "platform/dialeto_ordem.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Connections that read ahead beside the run's own: the reduction group's
// whole-run totals at its start, then a few reductions' coupons and items.
constexpr int conexoesDeLeitura = 4;

} // namespace

GeracaoFiscal::GeracaoFiscal(ParametrosGeracao parametros) : p_(std::move(parametros)) {}

GeracaoFiscal::~GeracaoFiscal() = default;

QString GeracaoFiscal::CondicaoFilial() const
{
    return u"CD_FILIAL IN "_s + p_.Filiais;
}

QString GeracaoFiscal::DataInicialSql() const
{
    return FormataDataBanco(QVariant(p_.DataInicial));
}

QString GeracaoFiscal::DataFinalSql() const
{
    return FormataDataBanco(QVariant(p_.DataFinal));
}

void GeracaoFiscal::DeixaEventosRodarem()
{
    // The form lets its loop run at the display's pace.
    if (p_.Avisos.eventos)
        p_.Avisos.eventos();
}

void GeracaoFiscal::Informa(const QString& texto)
{
    if (p_.Avisos.texto)
        p_.Avisos.texto(texto);
}

void GeracaoFiscal::DefineMaximo(int maximo)
{
    maximo_ = maximo;
    if (p_.Avisos.maximo)
        p_.Avisos.maximo(maximo);
}

void GeracaoFiscal::DefineValor(int valor)
{
    valor_ = valor;
    if (p_.Avisos.valor)
        p_.Avisos.valor(valor);
}

void GeracaoFiscal::ponteiroPadrao()
{
    if (p_.Avisos.ponteiroPadrao)
        p_.Avisos.ponteiroPadrao();
}

void GeracaoFiscal::Executa()
{
    // A failed read ends the run; the run waits once for another program's lock.
    const ExecucaoEmCurso execucao;
    // The accumulators are read once per run (the tables do not change during it).
    acumuladoresDaExportacao_.emplace();
    const struct Fim {
        std::optional<QHash<QString, int16_t>>& acumuladores;
        ~Fim() { acumuladores.reset(); }
    } fim{acumuladoresDaExportacao_};
    const auto conclui = [this](DesfechoGeracao desfecho) {
        if (p_.Avisos.fim)
            p_.Avisos.fim(p_.Arquivo, desfecho);
    };
    try {
        // The file takes its name only when the run ends well (ArquivoFiscal::Conclui).
        NumArquivo.Abre(p_.Arquivo);
        if (p_.Avisos.mostraTexto)
            p_.Avisos.mostraTexto();
        if (!carregaEstado()) {
            // Nothing was exported: no file is left that looks like an export.
            NumArquivo.Descarta();
            conclui(DesfechoGeracao::SemCstPisCofins);
            return;
        }
        // The reduction group's reads go on beside the records before it.
        LeiturasAntecipadas antecipadas(*EstadoDoCore().ConexaoBanco, conexoesDeLeitura);
        // The product block first: it is the first the records ask for.
        AntecipaSelecaoNaOrdem(SelecaoProdutos(*this), SemTempoLimiteProdutos);
        antecipaReducoes();
        escreveRegistros();
        // "Não" to a file that took the name during the run keeps that file: no file of this run.
        conclui(NumArquivo.Conclui() ? DesfechoGeracao::Gerado : DesfechoGeracao::NaoGerado);
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        // Any failure, a file that cannot be written included, ends the run:
        // no file under the final name.
        NumArquivo.Descarta();
        throw;
    }
}

bool GeracaoFiscal::carregaEstado()
{
    // The branch code repeats in other companies: the first company's, on every engine.
    const QVariant uf =
        BuscaValorCampo(u"UF FROM GLB_CID CID INNER JOIN PRC_FILIAL FIL ON  FIL.CD_CID = CID.CD_CID WHERE "_s
                            + CondicaoFilial() + u" ORDER BY FIL.CD_EMP"_s,
                        {}, {}, 1);
    UfFilial = EhVazio(uf) ? QString() : TextoPadrao(uf);
    CarregaAliquotasPisCofins();
    int16_t filial = ParaInteiro(p_.FilialEscolhida);
    return CarregaCstPisCofins(filial);
}

void GeracaoFiscal::escreveRegistros()
{
    Gera0000_IdentEmpresa();
    GeraParticipantes();
    Gera0100_Produtos();
    Gera0150_UnidadesdeMedida();
    Gera0160_GrupoProdutos();
    if (p_.ContasContabeis)
        Gera0200_ContaContabil();
    Gera0220_HistoricosContabeis();
    if (p_.CentroCusto)
        Gera0240_CentroCusto();
    Gera0300_MaquinasECF();
    Gera0420_GrupoContabil();
    Gera1000_NotasFiscais_Entradas();
    Gera2000_NotasFiscais_Saidas();
    Gera4000_Reducoes();
}

void GeracaoFiscal::CarregaAliquotasPisCofins()
{
    auto& e = EstadoDoCore();
    e.CamposPesquisa = QStringLiteral("PERC_IMP, TIPO_IMPOSTO");
    e.TabelaPesquisa = QStringLiteral("GLB_IMPOSTOS");
    e.CondicaoPesquisa = QStringLiteral("TIPO_IMPOSTO IN (1,2)");
    if (!SelecionaRegistros(e.RecordsetGlobal, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa))
        return;
    ado::Recordset& rs = e.RecordsetGlobal;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qint32 tipo = ParaLong(rs.Fields(QStringLiteral("TIPO_IMPOSTO")).Value());
        if (tipo == 1)
            AliquotaPis = ParaDouble(rs.Fields(QStringLiteral("PERC_IMP")).Value());
        else if (tipo == 2)
            AliquotaCofins = ParaDouble(rs.Fields(QStringLiteral("PERC_IMP")).Value());
    }
}

bool GeracaoFiscal::CarregaCstPisCofins(int16_t& CodFilial)
{
    for (int lista = 0; lista < 3; ++lista)
        for (int tipo = 0; tipo < 2; ++tipo) {
            CstPisCofins[lista][tipo] = 0;
            NaturezaReceita[lista][tipo].clear();
        }
    ado::Recordset rs;
    const QString campos = QStringLiteral("CD_LISTA, CD_CST, TP_TRANSA, ")
        + dialeto::SubstituiNulo(EstadoDoCore().TipoBanco, QStringLiteral("CD_NAT_RECEITA"), QStringLiteral("''"))
        + QStringLiteral(" AS CD_NAT_RECEITA");
    // A slot's last row wins: the rows have no key, so they come in the order
    // of all their columns.
    const QString& tipo = EstadoDoCore().TipoBanco;
    const QString ordem = u"CD_LISTA, TP_TRANSA, "_s + dialeto::OrdemExata(tipo, u"LISTA_PROD_CST_PIS_COFINS.CD_CST"_s)
        + u", "_s + dialeto::OrdemExata(tipo, u"LISTA_PROD_CST_PIS_COFINS.CD_NAT_RECEITA"_s);
    if (!SelecionaRegistros(rs, QStringLiteral("LISTA_PROD_CST_PIS_COFINS"), campos,
                            QStringLiteral("CD_FILIAL = ") + QString::number(CodFilial), ordem))
        return false;
    // A number of a slot, or -1 for a missing one (a row without a slot).
    auto indice = [](const QVariant& v) { return EhNulo(v) || EhVazio(v) ? -1.0 : ParaDouble(v); };
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const double lista = indice(rs.Fields(QStringLiteral("CD_LISTA")).Value());
        const double tipo = indice(rs.Fields(QStringLiteral("TP_TRANSA")).Value());
        if ((lista != 0 && lista != 1 && lista != 2) || (tipo != 0 && tipo != 1))
            continue;
        CstPisCofins[int(lista)][int(tipo)] = ParaInteiro(rs.Fields(QStringLiteral("CD_CST")).Value());
        NaturezaReceita[int(lista)][int(tipo)] = TextoPadrao(rs.Fields(QStringLiteral("CD_NAT_RECEITA")).Value());
    }
    return true;
}

int16_t GeracaoFiscal::BuscaAcumulador(QString& CFOP, int16_t& SemMovimento, int16_t& Cancelamento, int16_t& Desconto)
{
    auto& e = EstadoDoCore();
    e.CamposPesquisa = QStringLiteral("CTB_MORVANE_ACUMULADOR.CD_ACUMULADOR");
    e.TabelaPesquisa = QStringLiteral(
        "CTB_MORVANE_ACUMULADOR_GLB_NT_OP INNER JOIN GLB_NT_OP ON GLB_NT_OP.CD_NT_OP = "
        "CTB_MORVANE_ACUMULADOR_GLB_NT_OP.CD_NT_OP INNER JOIN CTB_MORVANE_ACUMULADOR ON "
        "CTB_MORVANE_ACUMULADOR.CD_ACUMULADOR = CTB_MORVANE_ACUMULADOR_GLB_NT_OP.CD_ACUMULADOR");
    if (SemMovimento != 0)
        e.CondicaoPesquisa = QStringLiteral("CTB_MORVANE_ACUMULADOR.REDUCAO_SEM_MOV = 1");
    else if (Cancelamento != 0)
        e.CondicaoPesquisa = QStringLiteral("CTB_MORVANE_ACUMULADOR.FLAG_CANC = 1");
    else if (Desconto != 0)
        e.CondicaoPesquisa = QStringLiteral("CTB_MORVANE_ACUMULADOR.FLAG_DESC = 1");
    else
        e.CondicaoPesquisa = QStringLiteral("GLB_NT_OP.CD_NT_OP_FC = ") + dialeto::TextoSql(CFOP);
    if (acumuladoresDaExportacao_)
        if (auto it = acumuladoresDaExportacao_->constFind(e.CondicaoPesquisa); it != acumuladoresDaExportacao_->constEnd())
            return *it;
    ado::Recordset rs;
    int16_t acumulador = 0;
    // A nature may be linked to several accumulators: the lowest one, on every engine.
    if (SelecionaRegistros(rs, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa,
                           u"CTB_MORVANE_ACUMULADOR.CD_ACUMULADOR"_s)) {
        rs.MoveFirst();
        acumulador = ParaInteiro(rs.Fields(0).Value());
    } else if (e.ConexaoBanco->Errors().Count() > 0) {
        return 0;   // a failure is not kept: the next record asks again
    }
    if (acumuladoresDaExportacao_)
        acumuladoresDaExportacao_->insert(e.CondicaoPesquisa, acumulador);
    return acumulador;
}

} // namespace kadrel
