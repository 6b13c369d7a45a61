#include "dynamic_reports/cuboapresentacao.h"

#include "core/datas_sql.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace cubo;

namespace {

const QString Origem = QStringLiteral("CUBOAPRESENTACAO");

// A colour text as the cube takes it (CLng of the text).
quint32 Cor(const QString& texto) { return quint32(ParaLong(QVariant(texto.trimmed()))); }

QString Zeros(int n) { return QString(n, QLatin1Char('0')); }

// The names a definition brings to the cube, as ConfiguraCampo adds them; `numero` is its place among the
// caller's definitions, which a message names when two names read alike.
std::vector<NomeDefinido> NomesDoCampo(const CampoCubo& r, qsizetype numero)
{
    using N = NomeDefinido;
    const QString definicao = u"definição %1 do chamador"_s.arg(numero);
    const auto de = [&](const QString& oque) { return oque + u", "_s + definicao; };
    switch (r.TpCampo) {
    case 1: return {{N::Dimensao, r.DsCampo, {}, definicao}};
    case 2: {
        std::vector<N> nomes{{N::Dimensao, r.DsCampo, {}, definicao}};
        const std::pair<QString, int> niveis[] = {{u"DiaSemana"_s, DiaSemana},
                                                  {u"Trimestre"_s, Trimestre},
                                                  {u"Mes"_s, Mes},
                                                  {u"Ano"_s, Ano}};
        for (const auto& [nivel, parte] : niveis)
            nomes.push_back({N::Dimensao, nivel + r.DsCampo, {}, de(OrigemNaData(parte, r.DsCampo))});
        return nomes;
    }
    case 3:
        return {{N::Campo, r.NmCampo, r.NmCampo, definicao},
                {N::Fato, r.DsCampo, r.NmCampo, definicao},
                {N::FatoCalculado,
                 QStringLiteral("PERCENTTOTOTAL") + r.NmCampo,
                 {},
                 de(u"percentual do campo \"%1\""_s.arg(NomeComCodigos(r.NmCampo)))}};
    case 4:
        if (r.TpAgregacao >= 1 && r.TpAgregacao <= 4)
            return {{N::Campo, r.DsCampo, r.NmCampo.isEmpty() ? r.DsCampo : r.NmCampo, definicao},
                    {N::Fato, r.DsCampo, r.DsCampo, definicao}};
        if (r.TpAgregacao == 5)
            return {{N::Campo, r.NmCampo, r.NmCampo, definicao},
                    {N::Fato, r.NmCampo, r.NmCampo, definicao},
                    {N::FatoCalculado, r.DsCampo, {}, de(u"média do campo \"%1\""_s.arg(NomeComCodigos(r.NmCampo)))}};
        return {};
    case 5: return {{N::FatoCalculado, r.NmCampo, {}, definicao}};
    default: return {};
    }
}

// A caller's definitions without those whose names another's already take
// (platform ChavesDosNomes): each of them told, by name, in one message.
ListaCampos SemNomesRepetidos(const ListaCampos& campos)
{
    ChavesDosNomes chaves;
    ListaCampos aceitos;
    aceitos.reserve(campos.size());
    QStringList recusados;
    qsizetype numero = 0;
    for (const CampoCubo& r : campos) {
        const std::vector<NomeDefinido> nomes = NomesDoCampo(r, ++numero);
        const QString conflito = chaves.Conflito(nomes);
        if (conflito.isEmpty()) {
            chaves.Acrescenta(nomes);
            aceitos.push_back(r);
        } else {
            const QString nome = r.TpCampo == 5 || r.DsCampo.isEmpty() ? r.NmCampo : r.DsCampo;
            recusados << u"- \""_s + NomeComCodigos(nome) + u"\": "_s + conflito;
        }
    }
    if (!recusados.isEmpty())
        MsgInconsistencia(u"Definições deixadas de fora do relatório:\r\n"_s + recusados.join(u"\r\n"_s));
    return aceitos;
}

} // namespace

EstadoDinamico& estadoDinamico()
{
    static EstadoDinamico estado;
    return estado;
}

void reiniciaEstadoDinamico() { estadoDinamico() = EstadoDinamico{}; }

CUBOAPRESENTACAO::CUBOAPRESENTACAO(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("CUBOAPRESENTACAO"));
    setWindowTitle(QStringLiteral("Visualização de relatórios dinâmicos"));
    ContourCubeX1 = new ControleCubo(this);
    ContourCubeX1->setObjectName(QStringLiteral("ContourCubeX1"));
    CarregaCenario = [this] { carregaCenario(); };
    montaJanela();
}

CUBOAPRESENTACAO::~CUBOAPRESENTACAO() = default;

bool CUBOAPRESENTACAO::CarregaApresentacao(const QString& NomeFrmChamou, ado::Recordset* RsResult,
                                           const QString& DsCaption, const QString& DsHeader, const QString& Arquivo,
                                           const QString& Cenario)
{
    try {
        FormChamador = NomeFrmChamou;
        CenarioAtual = Cenario;
        ListaCampos& campos = estadoDinamico().CamposCubo;
        CamposApresentacao = campos;
        if (Cenario.isEmpty())
            CamposBase = campos;
        else
            CamposApresentacao = CamposBase;
        campos.clear();
        Cubo& c = ContourCubeX1->cubo();

        if (Arquivo.isEmpty() && Cenario.isEmpty()) {
            if (CamposApresentacao.empty())
                throw Erro(9, Origem, QStringLiteral("Nenhuma definição de campo para o cubo."));
            if (CamposApresentacao.size() > 32767)
                throw Erro(kadrel::erros::Estouro, Origem, QStringLiteral("Definições de campo demais para o cubo."));
            // A name another definition already takes would take its totals: that definition stays out.
            CamposApresentacao = SemNomesRepetidos(CamposApresentacao);
            CamposBase = CamposApresentacao;
            for (const CampoCubo& r : CamposApresentacao) {
                ConfiguraCampo(r, false);
                FormataPercentuais(r);
            }
            if (!RsResult)
                throw Erro(kadrel::erros::ObjetoNaoDefinido, Origem, QStringLiteral("Consulta não informada para o cubo."));
            c.Vincula(*RsResult);
        } else if (!Arquivo.isEmpty()) {
            c.Abre(Arquivo);
            c.DefineAtivo(true);
        } else if (CarregaCenario) {
            CarregaCenario();
        }

        if (!DsCaption.trimmed().isEmpty()) {
            c.TituloRelatorio().Texto = DsCaption;
            c.TituloRelatorio().TamanhoFonte = 20;
            c.TituloRelatorio().Ajuste = 2;
        }
        if (!DsHeader.trimmed().isEmpty()) {
            const int linhas = 1 + int(DsHeader.count(QStringLiteral("\r\n")));
            CabecalhoAtual = DsHeader;
            c.CabecalhoRelatorio().Texto = DsHeader + QStringLiteral("\r\nFormulário.: ") + FormChamador
                                           + QStringLiteral("\r\nData/Hora.: ") + FormataDataBanco(std::nullopt, -1, -1, 0);
            c.CabecalhoRelatorio().Altura = (linhas + 2) * 23;
        }
        c.DefineOpcaoExibicao(0);
        c.DefineQuebra(false);
        MostraTroca();
        // The caller's scenarios, now that the caller is known.
        ListaCenarios();
        return true;
    } catch (const CenarioNaoCarregado&) {
        return false;
    } catch (...) {
        TrataErro(ErroAtual(), {.tela = objectName()});
        return false;
    }
}

void CUBOAPRESENTACAO::MostraTroca()
{
    // A file or a scenario brings its own swap.
    Botao(QStringLiteral("tbSwap"))->setChecked(ContourCubeX1->cubo().Troca());
}

void CUBOAPRESENTACAO::ConfiguraCampo(const CampoCubo& r, bool novamente)
{
    Cubo& c = ContourCubeX1->cubo();
    const auto ultimaVisaoDimensao = [&] {
        if (r.VisaoDimensao == -1)
            c.VisaoDimensaoEm(c.QtdeVisoesDimensao() - 1).Chave = true;
    };
    const auto decimais = [&](VisaoFato& v, const QString& inicio) {
        if (r.QtdeCasasDecimais > 0)
            v.Formato = inicio + Zeros(r.QtdeCasasDecimais);
    };
    const auto cor = [&](VisaoFato& v) {
        if (!r.Cor.trimmed().isEmpty())
            v.Cor = Cor(r.Cor);
    };
    switch (r.TpCampo) {
    case 1: {
        const bool visivel = r.Visivel == -1;
        const int codigo = visivel ? (r.OpcaoDimensao == 1 ? 1 : 0) : (r.OpcaoDimensao == 1 ? 0 : 2);
        Dimensao& d = c.AdicionaDimensao(r.DsCampo, r.NmCampo, 0, codigo);
        if (r.OpcaoDimensao == 0)
            d.Configuracao.SegundaChave = true;
        else if (r.OpcaoDimensao == 1)
            d.Configuracao.PrimeiraChave = true;
        ultimaVisaoDimensao();
        break;
    }
    case 2:
        c.AdicionaDimensao(r.DsCampo, r.NmCampo, 0, r.Visivel == 0 ? 3 : 2);
        c.AdicionaNivelData(QStringLiteral("DiaSemana") + r.DsCampo, r.DsCampo, DiaSemana, 2);
        c.AdicionaNivelData(QStringLiteral("Trimestre") + r.DsCampo, r.DsCampo, Trimestre, 2);
        c.AdicionaNivelData(QStringLiteral("Mes") + r.DsCampo, r.DsCampo, Mes, 2);
        c.AdicionaNivelData(QStringLiteral("Ano") + r.DsCampo, r.DsCampo, Ano, 2);
        ultimaVisaoDimensao();
        if (r.Visivel != 0) {
            // A visible date shows as year, quarter and month at the end of the rows, opened down to the month;
            // the day and the weekday stay at hand in the headers' menu.
            for (const char* nivel : {"Ano", "Trimestre", "Mes"})
                c.MoveDimensao(QLatin1String(nivel) + r.DsCampo, NasLinhas);
            c.Linhas().DefineProfundidadeExpandida(c.Linhas().QtdeNiveis() - 1);
        }
        break;
    case 3: {
        c.AdicionaCampoFonte(r.NmCampo, QString());
        c.AdicionaFato(r.DsCampo, r.NmCampo, 1);
        VisaoFato& v = c.VisaoDeFato(r.DsCampo);
        v.Visivel = r.Visivel != 0;
        if (!r.Formato.isEmpty())
            v.Formato = r.Formato;
        c.AdicionaFatoCalculado(QStringLiteral("PERCENTTOTOTAL") + r.NmCampo,
                                QStringLiteral("PercentsToTotal(") + NomeNaFormula(r.DsCampo) + QLatin1Char(')'));
        c.VisaoDeFato(QStringLiteral("PERCENTTOTOTAL") + r.NmCampo).Legenda = QStringLiteral("% ") + r.DsCampo;
        VisaoFato& w = c.VisaoDeFato(r.DsCampo);
        cor(w);
        if (r.Negrito == -1)
            w.Negrito = true;
        decimais(w, novamente ? QStringLiteral("##0.") : QStringLiteral("#,##0."));
        break;
    }
    case 4: {
        static const int codigos[] = {0, Minimo, Contagem, Maximo, Soma, Soma};   // by TpAgregacao 1 to 5
        if (r.TpAgregacao >= 1 && r.TpAgregacao <= 4) {
            c.AdicionaCampoFonte(r.DsCampo, r.NmCampo).Agregacao = codigos[r.TpAgregacao];
            c.AdicionaFato(r.DsCampo, QString(), 1);
        } else if (r.TpAgregacao == 5) {
            c.AdicionaCampoFonte(r.NmCampo, r.NmCampo).Agregacao = Soma;
            c.AdicionaFato(r.NmCampo, QString(), 1);
            c.AdicionaFatoCalculado(r.DsCampo, QStringLiteral("(") + r.NmCampo
                                                   + (novamente ? QStringLiteral("/ CBQTDE_COUNT )") : QStringLiteral("/ Cbqtde_count )")));
            c.VisaoDeFato(r.NmCampo).Legenda = r.DsCampo;
        }
        VisaoFato& v = c.VisaoDeFato(r.DsCampo);
        v.Visivel = r.Visivel == -1;
        if (r.Negrito == -1)
            v.Negrito = true;
        cor(v);
        decimais(v, QStringLiteral("##0."));
        break;
    }
    case 5: {
        c.AdicionaFatoCalculado(r.NmCampo, r.Formula);
        VisaoFato& v = c.VisaoDeFato(r.NmCampo);
        v.Legenda = r.DsCampo;
        cor(v);
        if (r.Negrito == -1)
            v.Negrito = true;
        v.Visivel = r.Visivel == -1;
        decimais(v, QStringLiteral("##0."));
        break;
    }
    default: break;
    }
}

void CUBOAPRESENTACAO::FormataPercentuais(const CampoCubo& r)
{
    Cubo& c = ContourCubeX1->cubo();
    const QString nome = QStringLiteral("PERCENTTOTOTAL") + r.NmCampo;
    for (int i = 0; i < c.QtdeVisoesFato(); ++i) {
        VisaoFato& v = c.VisaoFatoEm(i);
        if (v.Nome != nome)
            continue;
        v.Formato = QStringLiteral("##0.00%");
        v.Cor = 16711680u;
        v.Visivel = false;
    }
}

void CUBOAPRESENTACAO::ConfiguraFatos()
{
    for (const CampoCubo& r : CamposApresentacao) {
        if (IgnoraCampo(r.DsCampo, r.NmCampo, r.TpCampo))
            continue;
        ConfiguraCampo(r, true);
        FormataPercentuais(r);
    }
}

bool CUBOAPRESENTACAO::IgnoraCampo(const QString& nome, const QString& coluna, int32_t tipo)
{
    if (nome.trimmed().isEmpty() && coluna.trimmed().isEmpty())
        return true;
    int16_t fora = 0;
    CampoForaDoResumo(nome, coluna, fora);
    if (fora == -1)
        return true;
    Cubo& c = ContourCubeX1->cubo();
    const QString chave = ChaveDeNome(nome);
    if (tipo == 1 || tipo == 2) {
        for (int i = 0; i < c.QtdeDimensoes(); ++i)
            if (ChaveDeNome(c.DimensaoEm(i).Nome) == chave)
                return true;
        return false;
    }
    // The cube's index of its facts by that key.
    const Fato* f = c.FatoPorNomeSemCaixa(tipo == 5 ? coluna : nome);
    return f && (tipo != 5 || f->Calculado);
}

void CUBOAPRESENTACAO::CampoForaDoResumo(const QString& nome, const QString& coluna, int16_t& fora)
{
    fora = coluna == QLatin1String("DS_ARV_MERC_GRP_COMPRA") && nome == QLatin1String("GrupoDeCompras")
                   && FormChamador.contains(QLatin1String("PDV_RESUMO_FILIAL"))
               ? -1
               : 0;
}

void CUBOAPRESENTACAO::RecarregaFatosEstaticos()
{
    Cubo& c = ContourCubeX1->cubo();
    CamposApresentacao.clear();
    for (int i = 0; i < c.QtdeVisoesFato(); ++i) {
        const VisaoFato& v = c.VisaoFatoEm(i);
        const Fato* f = c.FatoPorNome(v.Nome);
        if (f && f->Calculado)
            continue;
        if (CamposApresentacao.empty())
            CamposApresentacao.emplace_back();   // the spare record
        CamposApresentacao.back().DsCampo = v.Nome;
        CamposApresentacao.emplace_back();
    }
}

bool CUBOAPRESENTACAO::IsStaticFact(const QString& FactName) const
{
    if (CamposApresentacao.empty())
        throw Erro(9, Origem, QStringLiteral("Lista de campos vazia."));
    for (size_t i = 0; i + 1 < CamposApresentacao.size(); ++i)
        if (CamposApresentacao[i].DsCampo == FactName)
            return true;
    return false;
}

} // namespace kadrel
