/*
 * Finds a field's position by name; letter case and spaces around the asked name are ignored.
 */
#include "platform/widgets/linhas_dados.h"

namespace kadrel {

int LinhasDados::indiceCampo(const QString& nome) const
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace kadrel
