/* Preloaded into the jwtgen command: a clock that reads a second past what
 * signed 32-bit seconds hold, as every clock will after 2038-01-19. */
#include <time.h>

__attribute__((visibility("default"))) time_t time(time_t* out);

time_t time(time_t* out)
{
    const time_t now = (time_t)2147483648LL;
    if (out != NULL)
        *out = now;
    return now;
}
