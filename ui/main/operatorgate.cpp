#include "ui/main/operatorgate.h"

#include "data/operatorpassword.h"
#include "ui/kit/services.h"
#include "ui/kit/version.h"

namespace hov {

bool admitOperator(const AppFolder& folder) {
    const OperatorPassword password = readOperatorPassword(folder);
    if (password.state == OperatorPassword::State::Unreadable) {
        dialogs().error(nullptr, QStringLiteral("خطا"), password.error, password.detail);
        return false;
    }
    if (!password.isSet() || !password.askAtStart)
        return true;
    PasswordAttempts attempts;
    for (;;) {
        if (const qint64 wait = attempts.secondsToWait(clock().now()); wait > 0) {
            dialogs().message(nullptr, kProgramTitle,
                              QStringLiteral("سه بار رمز نادرست وارد شد؛ %1 ثانيه ديگر دوباره امتحان کنيد.")
                                  .arg(wait),
                              Dialogs::Icon::Warning);
            continue;
        }
        const std::optional<QString> typed = dialogs().askSecret(
            nullptr, {kProgramTitle, QStringLiteral("رمز عبور اپراتور را وارد کنيد"), false, false});
        if (!typed)
            return false;
        const bool right = passwordMatches(password.hash, *typed);
        attempts.record(right, clock().now());
        if (right)
            return true;
        dialogs().message(nullptr, kProgramTitle, QStringLiteral("رمز عبور درست نيست."),
                          Dialogs::Icon::Warning);
    }
}

} // namespace hov
