#pragma once
#include <QString>
#include <cstdint>

class QWidget;

// User context: the rights check, the forms registry, user names, the
// first-run seeding of the master user and the discount limits. The current
// company, branch and user are EmpresaAtual, FilialAtual and UsuarioAtual of
// the core state.
namespace kadrel {

// Action codes of the rights check.
namespace acoes {
constexpr int32_t Abrir = 1;
constexpr int32_t Inclusao = 2;
constexpr int32_t Alteracao = 3;
constexpr int32_t Pesquisa = 4;
constexpr int32_t Exclui = 5;
constexpr int32_t OutroProcedimento = 7;
}
// The procedure code that runs the discount check.
constexpr int32_t ProcedimentoDesconto = 9;

// True when the user may perform the action. Passes at once while UsuarioAtual
// is 1; otherwise consults the groups of CodUsuario, writes the audit row and,
// for action 7, registers the procedure and its link to the form. A refusal
// may open a supervisor dialog (SolicitaAutorizacao non-zero).
bool VerificaPermissao(int32_t CodUsuario, int32_t AcaoPermissao, const QString& NomeForm,
                       int32_t CodProcedimento = 0, const QString& DescricaoProcedimento = {},
                       int16_t SolicitaAutorizacao = 0, int16_t ParametroAutorizacao = 0,
                       int16_t CodVendedor = 0, double PercentualDesconto = 0, int16_t ExibeMensagem = 0,
                       int32_t CodProduto = 0, int16_t* RetornoPermissao = nullptr,
                       int16_t DescontoBloqueado = 0, int16_t SomentePrivilegioTotal = 0,
                       bool IgnoraPrivilegioTotal = false);

// Records the form (its objectName and windowTitle) in GLB_FRMS, or brings
// the stored caption up to date. GLB_COMUM registers as "GLB_COMUM_" + suffix.
void RegistraForm(QWidget* Formulario, const QString& Sufixo = {}, bool FormRelatorio = false);

// What the Load of a window that opens its own session does: company, branch
// and user 1, a new connection object in ConexaoBanco opened through
// ConectaBanco (every later access uses it), and the forms registry. A step
// that fails is passed over.
void AbreSessaoDoFormulario(QWidget* Formulario);

// The user's name, at most 20 characters; "Não definido" for an unknown code.
QString NomeUsuario(int32_t CodUsuario);

// True when the database holds several companies, or one with several
// branches. A database without any company gets the master user, group 1
// and their link (unless user 1 exists already).
bool InicializaCadastroBase();
bool TemVariasFiliais();

// The master user's initial password: the environment variable
// KADREL_SENHA_MASTER, or the delivered value when it is unset or empty.
QString SenhaInicialMaster();

// Discount limits.
double BuscaPercDescFuncionario(int16_t CodVendedor);
int16_t BuscaTipoControleDesconto();
// CodFilial 0 is replaced by FilialAtual.
double BuscaDescontoPadrao(int32_t CodProduto, int32_t& CodFilial, double ValorReferencia, int32_t CodReferencia);

} // namespace kadrel
