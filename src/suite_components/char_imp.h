#pragma once
#include <QByteArray>
#include <cstdint>

namespace kadrel {

// Control sequences that switch a printer between print modes: kind 1 takes
// ESC/P (dot-matrix), kind 2 HP PCL (laser). Any other kind makes every
// sequence fail with error 94.
class CharImp {
public:
    int32_t Impressora() const { return impressora_; }
    void setImpressora(int32_t tipo) { impressora_ = tipo; }

    QByteArray Comp17Lig() const;
    QByteArray Comp17Desl() const;
    QByteArray Comp20Lig() const;
    QByteArray Comp20Desl() const;
    QByteArray Comp12Lig() const;
    QByteArray Comp12Desl() const;
    QByteArray EnfLig() const;
    QByteArray EnfDesl() const;
    QByteArray ExpLig() const;
    QByteArray ExpDesl() const;
    QByteArray Lin8Lig() const;
    QByteArray Lin8Desl() const;
    QByteArray LandsLig() const;
    QByteArray LandsDesl() const;

private:
    QByteArray escolhe(const QByteArray& matricial, const QByteArray& pcl) const;
    int32_t impressora_ = 0;
};

} // namespace kadrel
