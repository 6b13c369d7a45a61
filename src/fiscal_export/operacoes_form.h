#pragma once
// Operations of the fiscal export form that are not members of GLB_GERA_ARQ:
// the handlers of tab 1 (accumulators by CFOP), two branch helpers no control
// runs, and the form's registration with the main window.
#include <QPoint>
#include <QString>
#include <cstdint>

namespace kadrel {

class GLB_GERA_ARQ;

// Registers "GLB_GERA_ARQ" with the main window: the factory creates the form
// and runs its Load.
void RegistraFormularioFiscal();

// Runs the Click of LST_FILIAL again when a branch has been chosen.
void AtualizaFilial(GLB_GERA_ARQ& form);
// Stores a configuration key of the chosen branch in PRC_FILIAL_CONFIG.
bool GravaConfigFilial(GLB_GERA_ARQ& form, const QString& Chave, int16_t Valor);

// ---- Tab 1: accumulators by CFOP and their natures of operation.
// What Limpar resets on the tab.
void LimpaAcumuladores(GLB_GERA_ARQ& form);
void CarregaAcumuladores(GLB_GERA_ARQ& form);
void CarregaNaturezas(GLB_GERA_ARQ& form);
void CarregaTodasNaturezas(GLB_GERA_ARQ& form);
void CarregaNaturezasVinculadas(GLB_GERA_ARQ& form);
void LimpaVinculo(GLB_GERA_ARQ& form);
bool ValidaVinculo(GLB_GERA_ARQ& form);
bool GravaVinculos(GLB_GERA_ARQ& form);
bool GravaAcumulador(GLB_GERA_ARQ& form);
// The LostFocus of MSK_ACUM_CFOP: looks the typed code up.
void SaiCodigoAcumulador(GLB_GERA_ARQ& form);
// The Click of FlexAcumuladoresCfop on its current row.
void ClicaAcumulador(GLB_GERA_ARQ& form);
// The right button on FlexAcumuladoresCfop: the menu of its current row at the position.
void MenuAcumulador(GLB_GERA_ARQ& form, const QPoint& posicaoTela);
void TrataMenuAcumulador(GLB_GERA_ARQ& form, int Comando, int16_t CodAcumulador);
// 0 deletes every accumulator.
void ExcluiAcumulador(GLB_GERA_ARQ& form, int16_t CodAcumulador);

} // namespace kadrel
