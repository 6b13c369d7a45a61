#include "core/fim_programa.h"

#include <gtest/gtest.h>

namespace kadrel {
namespace {

TEST(FimPrograma, SimulatedEndingThrowsTheCodeAndIsRemovedAfterwards)
{
    {
        EncerramentoSimulado simulado;
        try {
            EncerraPrograma(3);
            FAIL() << "EncerraPrograma returned";
        } catch (const ProgramaEncerrado& fim) {
            EXPECT_EQ(fim.codigo, 3);
        }
    }
    // The default ending is back: an empty previous one.
    FuncaoEncerramento anterior = DefineEncerramento({});
    EXPECT_FALSE(static_cast<bool>(anterior));
}

} // namespace
} // namespace kadrel
