#include "demo_aberto.h"

#include "app/demo_dados.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "shell/estado.h"

#include <QDir>

namespace kadrel::teste {

void DemoAberto::SetUp()
{
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    DefineDialogoParametrosConexao({});
    MDI_MENU::limpaRegistroFormularios();
    banco = QDir(pastas.programa()).filePath(QStringLiteral("demo.db"));
    QDir().mkpath(pastas.programa());
    demo::CriaBanco(banco, 1);
    demo::GravaIniDemo(banco);
}

void DemoAberto::TearDown()
{
    janela.reset();
    EstadoDoCore().ConexaoBanco->Close();
    MDI_MENU::limpaRegistroFormularios();
}

QVariant DemoAberto::consulta(const QString& sql)
{
    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(sql);
    return r.Eof() ? QVariant() : r.Fields(0).Value();
}

} // namespace kadrel::teste
