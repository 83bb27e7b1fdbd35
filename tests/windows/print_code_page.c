/* The ANSI code page of the system it runs on: the scripts that choose one
   through Wine's locale make sure they have it. */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    printf("%u\n", GetACP());
    return 0;
}
