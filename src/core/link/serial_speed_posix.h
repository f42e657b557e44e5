#pragma once

namespace zentavo {

// Sets input and output speed to `baud` bit/s; 0 or errno. `actual` is the
// output speed the port reports afterwards.
int SetLineSpeed(int fd, int baud, int& actual);

}  // namespace zentavo
