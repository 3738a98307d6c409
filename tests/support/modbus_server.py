#!/usr/bin/python3
"""A Modbus server for the tests, built on pymodbus: TCP on loopback, or RTU on a serial line
(--serial DEVICE, 19200 baud, 8 data bits, --parity, 1 stop bit); input registers 0..N-1 and
holding registers 0..M-1 as given (--inputs, --holding; two holding registers of 0 unless). It
writes the port it listens on (0 for a serial line) to --port-file once it serves, and appends
every holding register write it takes to --writes as "ADDRESS VALUE" lines."""

import argparse
import asyncio
import os

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer


class LoggedBlock(ModbusSequentialDataBlock):
    def __init__(self, address, values, log):
        super().__init__(address, values)
        self.log = log

    def setValues(self, address, values):  # noqa: N802 (the library's name)
        super().setValues(address, values)
        if self.log:
            with open(self.log, "a", encoding="ascii") as out:
                for offset, value in enumerate(values if isinstance(values, list) else [values]):
                    out.write(f"{address + offset} {value}\n")


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--writes", default="")
    parser.add_argument("--inputs", default="2500,5000,7500,10000,0,0,0,0,0,0,0,0,0,0,0,0")
    parser.add_argument("--holding", default="0,0")
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("--serial", default="")
    parser.add_argument("--parity", default="E")
    args = parser.parse_args()
    inputs = [int(v) for v in args.inputs.split(",")]
    unit = ModbusSlaveContext(
        ir=ModbusSequentialDataBlock(0, inputs),
        hr=LoggedBlock(0, [int(v) for v in args.holding.split(",")], args.writes),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves={args.unit: unit}, single=False)
    if args.serial:
        server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=args.serial,
                                    baudrate=19200, parity=args.parity, stopbits=1)
        await server.start()
        task = asyncio.ensure_future(server.serve_forever())
        port = 0
    else:
        server = ModbusTcpServer(context, address=("127.0.0.1", args.port),
                                 allow_reuse_address=True)
        task = asyncio.ensure_future(server.serve_forever())
        await server.serving
        port = server.server.sockets[0].getsockname()[1]
    with open(args.port_file + ".new", "w", encoding="ascii") as out:
        out.write(f"{port}\n")
    os.rename(args.port_file + ".new", args.port_file)
    await task


asyncio.run(main())
