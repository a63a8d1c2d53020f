// The run time's string to integer conversion.
#pragma once

#include "toolkit/exceptions.h"

#include <QString>

namespace tk {

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Leading spaces, then an optional sign and decimal digits, or '$' and one to eight
// hexadecimal digits; nothing may follow. Throws EConvertError with the run time's text.
int StrToInt(const QString& text);
// The same rules without the throw: false where StrToInt would fail.
bool TryStrToInt(const QString& text, int& value);

}  // namespace tk
